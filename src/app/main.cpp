#include "appstate/AppState.h"
#include "appstate/SingleInstance.h"
#include "core/AppPaths.h"
#include "rendering/WebPageEnvironment.h"

#include <QApplication>
#include <QMainWindow>
#include <QNetworkProxyFactory>

#include <memory>

using namespace Qt::StringLiterals;

// PactoraReviewApp: one copy per user, and one AppState for the life of the process, built before
// the window is shown. The window does not wait for the keyring: the key is applied when it
// arrives, and the screens follow credentialsChanged.
int main(int argc, char **argv)
{
    // The result pages share GL contexts, and their URL scheme must be known to the web engine
    // before any of it exists. Neither starts the engine: that waits for the first page shown.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    WebPageEnvironment::registerPageScheme();
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(u"PactoraReview"_s);
    QCoreApplication::setApplicationName(u"PactoraReview"_s);
    QApplication::setStyle(u"Fusion"_s);
    // Many users reach the service only through a proxy; follow the system's configuration as a
    // platform HTTP client does by default.
    QNetworkProxyFactory::setUseSystemConfiguration(true);

    // A second copy would write its own history over this one's: it hands over and ends.
    SingleInstance instance(AppPaths::applicationSupportDirectory());
    if (!instance.acquire()) {
        instance.activateRunningInstance();
        return 0;
    }

    // Declared before the window so that it outlives every screen that refers to it.
    const std::unique_ptr<AppState> state = AppState::build();
    // Until the screens exist the window is empty; it shows nothing that pretends to work.
    QMainWindow window;
    window.setWindowTitle(u"PactoraReview"_s);
    window.resize(1200, 800);

    QObject::connect(&instance, &SingleInstance::activationRequested, &window, [&window] {
        window.setWindowState((window.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        window.show();
        window.raise();
        window.activateWindow();
    });
    window.show();
    return app.exec();
}
