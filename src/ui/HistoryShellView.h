#pragma once

#include <QWidget>

class AppState;
class HistoryShell;
class HistorySidebar;
class QSplitter;
class ReviewWorkspaceView;
class WebPageEnvironment;

// The window's two columns: the history sidebar beside the review workspace. Forwards every event
// of the two columns to the history shell (which the window owns, with the window's review view
// model, so that the screens can be built again in a new language without touching a review).
class HistoryShellView : public QWidget
{
    Q_OBJECT
public:
    HistoryShellView(AppState &appState, HistoryShell &shell, WebPageEnvironment &environment,
                     QWidget *parent = nullptr);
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
