#pragma once

#include <QMainWindow>

class AppState;
class HistoryShell;
class HistoryShellView;
class WebPageEnvironment;

// The application's one window: the history shell beside the workspace. Remembers its size and
// place across runs. (The settings menu command and sheet are attached by the application.)
class MainView : public QMainWindow
{
    Q_OBJECT
public:
    MainView(AppState &appState, WebPageEnvironment &environment, QWidget *parent = nullptr);
    ~MainView() override;

    HistoryShell &shell() const { return *m_shell; }
    HistoryShellView *shellView() const { return m_shellView; }

    static constexpr int minimumWindowWidth = 720;
    static constexpr int minimumWindowHeight = 520;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void restoreGeometryFromSettings();
    // Builds the screens again in the new interface language, keeping the review, the selection
    // and the tabs and step on screen.
    void rebuildScreens();

    AppState &m_appState;
    WebPageEnvironment &m_environment;
    HistoryShell *m_shell;
    HistoryShellView *m_shellView;
};
