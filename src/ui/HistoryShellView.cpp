/*
 * Lays out the history sidebar and the review workspace side by side in a splitter and links them
 * through the shared HistoryShell. Sidebar signals call the shell. The shell's change signals push
 * its filtered list, search text, selection and active record back into both columns. State is
 * read from the shell once at construction and refreshed on every later signal.
 */
#include "ui/HistoryShellView.h"

#include "appstate/AppState.h"
#include "ui/HistorySidebar.h"
#include "ui/ReviewWorkspaceView.h"
#include "ui/WindowModels.h"
#include "workflow/HistoryShell.h"

#include <QSplitter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

HistoryShellView::HistoryShellView(AppState &appState, WindowModels &models, WebPageEnvironment &environment,
                                   QWidget *parent)
    : QWidget(parent)
    , m_shell(&models.shell())
    , m_splitter(new QSplitter(Qt::Horizontal, this))
{
    setObjectName(u"historyShellView"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_splitter->setObjectName(u"historySplitter"_s);
    // Neither column can be dragged down to nothing.
    m_splitter->setChildrenCollapsible(false);
    layout->addWidget(m_splitter);

    m_sidebar = new HistorySidebar(m_splitter);
    m_workspace = new ReviewWorkspaceView(&appState, models, environment, m_splitter);
    m_splitter->addWidget(m_sidebar);
    m_splitter->addWidget(m_workspace);
    // Showing the sidebar narrows the workspace instead of covering it.
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    const QList<int> &remembered = models.windowState().splitterSizes;
    // Uses the splitter sizes kept in the window state, or 260 and 940 when none are kept.
    m_splitter->setSizes(remembered.isEmpty() ? QList<int>{260, 940} : remembered);

    // Sidebar → shell.
    connect(m_sidebar, &HistorySidebar::searchTextEdited, m_shell, &HistoryShell::setSearchText);
    connect(m_sidebar, &HistorySidebar::newReviewRequested, m_shell, [shell = m_shell] { shell->startNewReview(); });
    connect(m_sidebar, &HistorySidebar::selectionChangedByUser, m_shell, &HistoryShell::setSelectedRecordID);
    connect(m_sidebar, &HistorySidebar::deleteRequested, m_shell,
            [shell = m_shell](const QUuid &id) { shell->deleteRecord(id); });
    // Shell → both columns.
    connect(m_shell, &HistoryShell::filteredRecordsChanged, this, &HistoryShellView::refreshList);
    connect(m_shell, &HistoryShell::searchTextChanged, this,
            [this] { m_sidebar->setSearchText(m_shell->searchText()); });
    connect(m_shell, &HistoryShell::selectedRecordIDChanged, this,
            [this] { m_sidebar->setSelectedRecordID(m_shell->selectedRecordID()); });
    connect(m_shell, &HistoryShell::activeRecordChanged, this,
            [this] { m_workspace->setActiveHistoryRecord(m_shell->activeRecord()); });
    // Signals sent before these connections existed are missed, so the current shell state is
    // pushed into both columns once here.
    m_sidebar->setSearchText(m_shell->searchText());
    m_workspace->setActiveHistoryRecord(m_shell->activeRecord());
    refreshList();
}

HistoryShellView::~HistoryShellView() = default;

void HistoryShellView::refreshList()
{
    // The second argument is true only while search text is present.
    m_sidebar->setRecords(m_shell->filteredRecords(), !m_shell->searchText().isEmpty());
    // The selection is set again after the records because replacing the list can reset the model
    // and lose the highlighted row.
    m_sidebar->setSelectedRecordID(m_shell->selectedRecordID());
}

void HistoryShellView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Runs on every show, after the base handler, and leaves any decision about selection to the
    // shell.
    m_shell->bootstrapSelectionIfNeeded();
}
