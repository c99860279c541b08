#pragma once

#include <QWidget>

class AppState;
class HistoryShell;
class HistorySidebar;
class QSplitter;
class ReviewWorkspaceView;
class WebPageEnvironment;

// The window's two columns: the history sidebar beside the review workspace. Owns the history
// shell (and through it the window's review view model) and forwards every event of the two
// columns to it.
class HistoryShellView : public QWidget
{
    Q_OBJECT
public:
    HistoryShellView(AppState &appState, WebPageEnvironment &environment, QWidget *parent = nullptr);
    ~HistoryShellView() override;

    HistoryShell &shell() const { return *m_shell; }
    HistorySidebar *sidebar() const { return m_sidebar; }
    ReviewWorkspaceView *workspace() const { return m_workspace; }
    QSplitter *splitter() const { return m_splitter; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void refreshList();

    HistoryShell *m_shell;
    QSplitter *m_splitter;
    HistorySidebar *m_sidebar;
    ReviewWorkspaceView *m_workspace;
};
