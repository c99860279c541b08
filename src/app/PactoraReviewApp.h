#pragma once

#include "appstate/AppState.h"
#include "rendering/BundledScripts.h"

#include <QObject>
#include <QString>

#include <memory>

class MainView;
class WebPageEnvironment;
class WindowModels;

// The application: one AppState for the life of the process and the one window that shows it.
// The entry point builds it with the default services; the end-to-end tests build it with a
// keyring entry of their own and the fake chat service, and build it again to see a restart.
class PactoraReviewApp : public QObject
{
    Q_OBJECT
public:
    // Names, style and window icon every run of the application shares (call after QApplication).
    static void configureApplication();

    explicit PactoraReviewApp(AppState::Services services = {},
                              const QString &scriptDirectory = BundledScripts::defaultDirectory(),
                              QObject *parent = nullptr);
    ~PactoraReviewApp() override;

    AppState &state() const { return *m_state; }
    MainView &window() const { return *m_window; }
    WebPageEnvironment &environment() const { return *m_environment; }
    // What the window shows and outlives its screens: the history shell and the conversation.
    WindowModels &models() const { return *m_models; }

    // Shows the window, or brings it to the front when it is already shown.
    void showWindow();

private:
    // Declared in this order so that the window goes first, then its models, the pages'
    // environment, and the state everything refers to.
    std::unique_ptr<AppState> m_state;
    std::unique_ptr<WebPageEnvironment> m_environment;
    std::unique_ptr<WindowModels> m_models;
    std::unique_ptr<MainView> m_window;
};
