#include "app/PactoraReviewApp.h"
#include "appstate/SingleInstance.h"
#include "core/AppPaths.h"
#include "rendering/WebPageEnvironment.h"

#include <QApplication>
#include <QNetworkProxyFactory>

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
    PactoraReviewApp::configureApplication();
    // Many users reach the service only through a proxy; follow the system's configuration as a
    // platform HTTP client does by default.
    QNetworkProxyFactory::setUseSystemConfiguration(true);

    // A second copy would write its own history over this one's: it hands over and ends.
    SingleInstance instance(AppPaths::applicationSupportDirectory());
    if (!instance.acquire()) {
        instance.activateRunningInstance();
        return 0;
    }

    PactoraReviewApp application;
    QObject::connect(&instance, &SingleInstance::activationRequested, &application,
                     [&application] { application.showWindow(); });
    application.showWindow();
    return app.exec();
}
