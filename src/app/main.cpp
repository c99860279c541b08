#include "appstate/AppState.h"
#include "rendering/WebPageEnvironment.h"
#include "settings/QtTranslations.h"
#include "settings/SettingsCommand.h"

#include <QApplication>
#include <QCoroTask>
#include <QMainWindow>
#include <QNetworkProxyFactory>

#include <memory>

using namespace Qt::StringLiterals;

// PactoraReviewApp: one AppState for the life of the process, built before the window is shown.
// Building it awaits the keyring, so the window appears once the key is known; the event loop runs
// from the start, so no nested loop is ever needed.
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

    // Declared before the window so that it outlives every screen that refers to it.
    std::unique_ptr<AppState> state;
    // Until the screens exist the window is empty; it shows nothing that pretends to work.
    QMainWindow window;
    window.setWindowTitle(u"PactoraReview"_s);
    window.resize(1200, 800);

    QCoro::connect(AppState::create(), &window, [&](std::unique_ptr<AppState> created) {
        state = std::move(created);
        // Qt's own texts in the interface language, and the settings menu and sheet.
        new QtTranslations(state.get(), &window);
        new SettingsCommand(state.get(), &window);
        window.show();
    });
    return app.exec();
}
