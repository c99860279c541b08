#include <QApplication>
#include <QMainWindow>

// Until the screens exist the window is empty; it shows nothing that pretends to work.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("PactoraReview"));
    QCoreApplication::setApplicationName(QStringLiteral("PactoraReview"));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("PactoraReview"));
    window.resize(1200, 800);
    window.show();
    return app.exec();
}
