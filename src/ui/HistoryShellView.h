#pragma once

#include <QWidget>

class AppState;
class HistoryShell;
class HistorySidebar;
class QSplitter;
class ReviewWorkspaceView;
class WebPageEnvironment;
class WindowModels;

// The window's two columns: the history sidebar beside the review workspace. Forwards the
// sidebar's events to the history shell, which lives in the window's models with the review and
// conversation models, never in a widget.
class HistoryShellView : public QWidget
{
    Q_OBJECT
public:
    HistoryShellView(AppState &appState, WindowModels &models, WebPageEnvironment &environment,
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
