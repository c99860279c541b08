#pragma once

#include "core/Records.h"
#include "look/LanguageTexts.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class AppState;
class FlowchartRepairModel;
class MermaidSectionView;
class QButtonGroup;
class QLabel;
class QPushButton;
class QStackedWidget;
class ReviewViewModel;
class WebPageEnvironment;

// The six result tabs, in display order; each shows one output of a finished review.
enum class ResultTab { flowchart = 0, overview, foundation, business, legal, summary };

namespace ResultTabs {
QList<ResultTab> all();
QString title(ResultTab tab);
QString symbol(ResultTab tab);
// The output the tab shows.
QString content(ResultTab tab, const ReviewOutputs &outputs);
} // namespace ResultTabs

// The content of the "Review Results" tab: one page per review state (nothing yet, running,
// finished, failed). A finished review shows a header card and a card with the six result tabs;
// each tab's page is created the first time it is shown, so the web engine starts only when a
// result is looked at.
class ReviewResultsView : public QWidget
{
    Q_OBJECT
public:
    // The flowchart's model requests (a repair round, Regenerate) go through `flowchart`; without
    // one, a flowchart that does not parse just shows its code.
    ReviewResultsView(AppState *appState, ReviewViewModel *viewModel, FlowchartRepairModel *flowchart,
                      WebPageEnvironment &environment, QWidget *parent = nullptr);

    ResultTab selectedTab() const { return m_selectedTab; }
    void setSelectedTab(ResultTab tab);
    // The page shown for a tab, or nullptr while it has not been created.
    QWidget *tabContent(ResultTab tab) const;

Q_SIGNALS:
    // Reselect: the workspace shows the submission tab and opens the file chooser.
    void selectFileRequested();

protected:
    void changeEvent(QEvent *event) override;

private:
    void showStatus();
    QWidget *buildIdlePage();
    QWidget *buildLoadingPage();
    QWidget *buildSuccessPage();
    QWidget *buildFailurePage();
    void ensureTabContent(ResultTab tab);
    void applyResultToTab(ResultTab tab);
    void connectFlowchartRepair(MermaidSectionView *section);
    const ReviewResult *shownResult() const;

    AppState *m_appState;
    QPointer<ReviewViewModel> m_viewModel;
    QPointer<FlowchartRepairModel> m_flowchartModel;
    // A code the model gave for this result, being tried in the page.
    std::optional<std::pair<QUuid, QString>> m_flowchartCandidate;
    WebPageEnvironment &m_environment;
    ResultTab m_selectedTab = ResultTab::flowchart;
    ReviewOutputs m_outputs;
    LanguageTexts m_texts;

    QStackedWidget *m_pages;
    QLabel *m_loadingLabel = nullptr;
    QLabel *m_headerDocument = nullptr;
    QLabel *m_headerTime = nullptr;
    QButtonGroup *m_tabButtons = nullptr;
    QStackedWidget *m_tabPages = nullptr;
    QList<QWidget *> m_tabContents;
    QLabel *m_failureText = nullptr;
    QPushButton *m_settingsButton = nullptr;
};

// The conversation tab's page until a review has succeeded.
QWidget *makePlaceholderConversationView(QWidget *parent = nullptr);
