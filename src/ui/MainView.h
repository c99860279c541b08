#pragma once

#include <QMainWindow>

class AppState;
class HistoryShell;
class HistoryShellView;
class WebPageEnvironment;
class WindowModels;

// The application's one window: the history shell beside the workspace, over the window's models
// (which it does not own), under a band that says when the history or the templates could not be
// saved. Remembers its size, place, column width and result segment across runs (WindowState). A
// change of interface language re-labels every screen in place. Closing it while something is not
// saved asks first. (The settings menu command and sheet are attached by the application.)
class MainView : public QMainWindow
{
    Q_OBJECT
public:
    MainView(AppState &appState, WindowModels &models, WebPageEnvironment &environment, QWidget *parent = nullptr);
    ~MainView() override;

    HistoryShell &shell() const;
    HistoryShellView *shellView() const { return m_shellView; }

    static constexpr int minimumWindowWidth = 720;
    static constexpr int minimumWindowHeight = 520;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void restoreWindowState();
    // Asks (window-modal, no nested loop) whether to quit without what could not be saved; the
    // window closes again once the user says so.
    void askBeforeQuitting(const QString &question);

    AppState &m_appState;
    WindowModels &m_models;
    HistoryShellView *m_shellView;
    bool m_quitConfirmed = false;
};
