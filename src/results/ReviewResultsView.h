#pragma once

#include "core/Records.h"
#include "look/LanguageTexts.h"
#include "look/PieceThrottle.h"
#include "workflow/ResultTabs.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class AmendmentsViewModel;
class AppState;
class FindingsViewModel;
class FlowchartRepairModel;
class MermaidSectionView;
class QButtonGroup;
class QTimer;
class RunningReviewHeader;
class StageStatusView;
class QLabel;
class QPushButton;
class QStackedWidget;
class ReviewViewModel;
class WebPageEnvironment;
class ExportModel;
class ExportPanel;

// The content of the "Review Results" tab: one page per review state (nothing yet, running or
// finished, failed). A running or finished review shows a header card and a card with the six
// result tabs. While the review runs, each text tab shows its answer as it is written (drawn at the
// pace of PieceThrottle, in the page already there), the flowchart once it is complete, and until
// then the stage waiting, running or failed (with "Retry this stage"); the header says how
// far the review is and offers to stop it. Each tab's page is created the first time it is shown
// with an answer, so the web engine starts only when a result is looked at.
class ReviewResultsView : public QWidget
{
    Q_OBJECT
public:
    // The window's models behind the result tabs (none is owned). The flowchart's model requests
    // (a repair round, Regenerate) go through `flowchart`; without one, a flowchart that does not
    // parse just shows its code. The findings tab shows `findings`, fed with the result shown and
    // the contract it was made from; without it the tab stays empty. The findings can be amended
    // through `amendments`. The header's Export shows `exports`; without it there is no Export.
    struct Models {
        FlowchartRepairModel *flowchart = nullptr;
        FindingsViewModel *findings = nullptr;
        ExportModel *exports = nullptr;
        AmendmentsViewModel *amendments = nullptr;
    };

    ReviewResultsView(AppState *appState, ReviewViewModel *viewModel, Models models, WebPageEnvironment &environment,
                      QWidget *parent = nullptr);

    ResultTab selectedTab() const { return m_selectedTab; }
    void setSelectedTab(ResultTab tab);
    // The page shown for a tab, or nullptr while it has not been created.
    QWidget *tabContent(ResultTab tab) const;

Q_SIGNALS:
    // Reselect: the workspace shows the submission tab and opens the file chooser.
    void selectFileRequested();
    // The user (or setSelectedTab) chose another result tab.
    void selectedTabChanged(ResultTab tab);
    // A text tab's page shows this text now: an answer, or part of one still being written.
    void tabTextShown(ResultTab tab, const QString &text);

protected:
    void changeEvent(QEvent *event) override;

private:
    void showStatus();
    QWidget *buildIdlePage();
    QWidget *buildResultsPage();
    QWidget *buildFailurePage();
    void ensureTabContent(ResultTab tab);
    void applyResultToTab(ResultTab tab);
    // While a review runs: a stage started, answered or failed.
    void onStageChanged(ReviewPipeline::Stage stage);
    // Stages whose answers grew since the last hand-over.
    void showWrittenText(const QList<ReviewPipeline::Stage> &stages);
    // Shows the tab's answer, or its stage's state while it has none.
    void refreshTab(ResultTab tab);
    void refreshSegment(ResultTab tab, const StageProgress &progress);
    void refreshRunningHeader();
    // Once a second while a review runs: the running stages' time.
    void tick();
    StageProgress progressOf(ResultTab tab) const;
    bool isRunning() const;
    void connectFlowchartRepair(MermaidSectionView *section);
    void requestFlowchartRepair(MermaidSectionView *section, const QString &code, const QString &parserError);
    const ReviewResult *shownResult() const;

    AppState *m_appState;
    QPointer<ReviewViewModel> m_viewModel;
    QPointer<FlowchartRepairModel> m_flowchartModel;
    QPointer<FindingsViewModel> m_findingsModel;
    QPointer<ExportModel> m_exportModel;
    QPointer<AmendmentsViewModel> m_amendmentsModel;
    // A code the model gave for this result, being tried in the page.
    std::optional<std::pair<QUuid, QString>> m_flowchartCandidate;
    // A flowchart that failed to draw before its review had finished: the repair round is asked
    // for once the result exists.
    struct PendingRepair {
        QString code;
        QString parserError;
    };
    std::optional<PendingRepair> m_repairWhenFinished;
    WebPageEnvironment &m_environment;
    ResultTab m_selectedTab = ResultTab::flowchart;
    ReviewOutputs m_outputs;
    LanguageTexts m_texts;
    PieceThrottle<ReviewPipeline::Stage> m_written;

    QStackedWidget *m_pages;
    QWidget *m_finishedHeader = nullptr;
    RunningReviewHeader *m_runningHeader = nullptr;
    QTimer *m_ticker = nullptr;
    QLabel *m_headerDocument = nullptr;
    QLabel *m_headerTime = nullptr;
    ExportPanel *m_exportPanel = nullptr;
    QButtonGroup *m_tabButtons = nullptr;
    QStackedWidget *m_tabPages = nullptr;
    QList<QWidget *> m_tabContents;
    QList<StageStatusView *> m_stageViews;
    QLabel *m_failureText = nullptr;
    QPushButton *m_settingsButton = nullptr;
};

// The conversation tab's page until a review has succeeded.
QWidget *makePlaceholderConversationView(QWidget *parent = nullptr);
