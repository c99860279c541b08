#pragma once

#include <QMainWindow>
#include <QPointer>

class AppState;
class HistoryShellView;
class WebPageEnvironment;

// The application's one window: the history shell, and the settings sheet over it while the
// application state asks for it. Remembers its size and place across runs.
class MainView : public QMainWindow
{
    Q_OBJECT
public:
    MainView(AppState &appState, WebPageEnvironment &environment, QWidget *parent = nullptr);
    ~MainView() override;

    HistoryShellView *shellView() const { return m_shellView; }
    // The open settings sheet, if any.
    QWidget *settingsSheet() const { return m_settingsSheet; }

    static constexpr int minimumWidth = 720;
    static constexpr int minimumHeight = 520;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void restoreGeometryFromSettings();
    void syncSettingsSheet();

    AppState &m_appState;
    HistoryShellView *m_shellView;
    QPointer<QWidget> m_settingsSheet;
};
