/*
 * Shows one review at a time on three stacked pages: idle, results and failure. showStatus, driven
 * by the view model's statusChanged, picks the page and, for a running or finished review,
 * refreshes every result tab. Stage progress arrives through onStageChanged and written text
 * through m_written into showWrittenText, while a one-second ticker refreshes running stages. Each
 * tab's content widget is made lazily by ensureTabContent and filled by applyResultToTab. The
 * flowchart tab also runs a repair round with FlowchartRepairModel, held in m_repairWhenFinished
 * until a running review has its result.
 */
#include "results/ReviewResultsView.h"

#include "appstate/AppState.h"
#include "core/L.h"
#include "findingsview/FindingsView.h"
#include "look/CardContainer.h"
#include "look/ExternalLinks.h"
#include "look/Icons.h"
#include "look/UiStyle.h"
#include "rendering/MarkdownWebView.h"
#include "rendering/MermaidSectionView.h"
#include "rendering/MermaidZoomSheet.h"
#include "results/ExportPanel.h"
#include "results/RunningReviewHeader.h"
#include "results/SegmentButton.h"
#include "results/StageStatusView.h"
#include "results/StageTexts.h"
#include "workflow/AmendmentsViewModel.h"
#include "workflow/FindingsViewModel.h"
#include "workflow/FlowchartRepairModel.h"
#include "workflow/ReviewViewModel.h"
#include "workflow/StatusTexts.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Indices into m_pages, matching the order the constructor adds the pages.
enum Page { idlePage, resultsPage, failurePage };

QLabel *iconLabel(const QString &symbol, const QColor &colour, int size, QWidget *parent)
{
    auto *label = new QLabel(parent);
    // The pixmap is drawn at the parent's device pixel ratio so it stays sharp on high-density
    // screens.
    label->setPixmap(Icons::pixmap(symbol, colour, size, parent->devicePixelRatioF()));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// A column centred in the page.
QVBoxLayout *centredColumn(QWidget *page, int spacing)
{
    // Equal stretches above and below centre the column vertically; its alignment centres it
    // horizontally.
    auto *outer = new QVBoxLayout(page);
    outer->addStretch(1);
    auto *column = new QVBoxLayout;
    column->setSpacing(spacing);
    column->setAlignment(Qt::AlignHCenter);
    outer->addLayout(column);
    outer->addStretch(1);
    return column;
}

QLabel *centredText(const QString &text, UiStyle::Text style, QWidget *parent, bool secondary)
{
    QLabel *label = UiStyle::label(text, style, parent, secondary);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

} // namespace

// m_written receives each stage from stageWritten and calls showWrittenText with a list of stages.
ReviewResultsView::ReviewResultsView(AppState *appState, ReviewViewModel *viewModel, Models models,
                                     WebPageEnvironment &environment, QWidget *parent)
    : QWidget(parent)
    , m_appState(appState)
    , m_viewModel(viewModel)
    , m_flowchartModel(models.flowchart)
    , m_findingsModel(models.findings)
    , m_exportModel(models.exports)
    , m_amendmentsModel(models.amendments)
    , m_environment(environment)
    , m_written([this](const QList<ReviewPipeline::Stage> &stages) { showWrittenText(stages); })
    , m_pages(new QStackedWidget(this))
{
    setObjectName(u"reviewResultsView"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pages);
    // Added in the order of the Page enum, so setCurrentIndex(idlePage) and the others land on the
    // right page.
    m_pages->addWidget(buildIdlePage());
    m_pages->addWidget(buildResultsPage());
    m_pages->addWidget(buildFailurePage());
    // One null slot per tab. ensureTabContent fills a slot the first time its tab is shown with
    // something to show.
    for (qsizetype i = 0; i < ResultTabs::all().size(); ++i)
        m_tabContents.append(nullptr);
    m_ticker = new QTimer(this);
    // Ticks once a second while a review runs; showStatus starts and stops it.
    m_ticker->setInterval(1000);
    connect(m_ticker, &QTimer::timeout, this, &ReviewResultsView::tick);
    if (m_viewModel) {
        connect(m_viewModel, &ReviewViewModel::statusChanged, this, &ReviewResultsView::showStatus);
        connect(m_viewModel, &ReviewViewModel::stageProgressChanged, this, &ReviewResultsView::onStageChanged);
        // Written text goes through m_written instead of refreshing a tab on every signal.
        connect(m_viewModel, &ReviewViewModel::stageWritten, this,
                [this](ReviewPipeline::Stage stage) { m_written.add(stage); });
    }
    // Reflects the model's current state at once, not only after its next change.
    showStatus();
}

void ReviewResultsView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        // The header lines and the failure text are composed in the interface language; the
        // result pages keep their content and are not loaded again.
        m_texts.retranslate();
        showStatus();
    }
}

QWidget *ReviewResultsView::buildIdlePage()
{
    auto *page = new QWidget;
    page->setObjectName(u"resultsIdlePage"_s);
    QVBoxLayout *column = centredColumn(page, 16);
    column->addWidget(iconLabel(u"tray"_s, UiStyle::secondary(palette()), 48, this));
    column->addWidget(m_texts.text(centredText(QString(), UiStyle::Text::headline, page, false),
                                   {u"暂无审核任务"_s, u"No review task"_s}));
    column->addWidget(m_texts.text(centredText(QString(), UiStyle::Text::callout, page, true),
                                   {u"请先在「提交合同」标签页填写审核立场并选择文件。"_s,
                                    u"Please fill in review stance and select file in Submit Contract tab."_s}));
    return page;
}

QWidget *ReviewResultsView::buildResultsPage()
{
    auto *scroll = new QScrollArea;
    scroll->setObjectName(u"resultsSuccessPage"_s);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(content);
    // The card's shadow margin is subtracted so the visible card edges sit 24 pixels from the page
    // and 20 apart.
    column->setContentsMargins(24 - CardContainer::shadowMargin, 24, 24 - CardContainer::shadowMargin, 24);
    column->setSpacing(20 - CardContainer::shadowMargin);

    auto *header = new CardContainer(content);
    header->setObjectName(u"resultsHeaderCard"_s);
    m_finishedHeader = new QWidget(header);
    auto *finished = new QVBoxLayout(m_finishedHeader);
    finished->setContentsMargins(0, 0, 0, 0);
    finished->setSpacing(8);
    auto *titleRow = new QHBoxLayout;
    titleRow->addWidget(m_texts.text(UiStyle::label(QString(), UiStyle::Text::title3, m_finishedHeader),
                                     {u"审核完成"_s, u"Review completed"_s}));
    // Without an export model a stretch takes the panel's place, keeping the title at the left.
    if (m_exportModel) {
        m_exportPanel = new ExportPanel(*m_exportModel, ExternalLinks::folderOpener(), m_finishedHeader);
        titleRow->addWidget(m_exportPanel, 1);
    } else {
        titleRow->addStretch(1);
    }
    finished->addLayout(titleRow);
    m_headerDocument = UiStyle::label(QString(), UiStyle::Text::caption, m_finishedHeader, true);
    m_headerDocument->setObjectName(u"resultsDocumentLine"_s);
    m_headerTime = UiStyle::label(QString(), UiStyle::Text::caption, m_finishedHeader, true);
    m_headerTime->setObjectName(u"resultsTimeLine"_s);
    finished->addWidget(m_headerDocument);
    finished->addWidget(m_headerTime);
    header->contentLayout()->addWidget(m_finishedHeader);
    // The running and finished headers share the card; showStatus shows one and hides the other.
    m_runningHeader = new RunningReviewHeader(header);
    connect(m_runningHeader, &RunningReviewHeader::stopRequested, this, [this] {
        if (m_viewModel)
            m_viewModel->stopReview();
    });
    connect(m_runningHeader, &RunningReviewHeader::retryFailedRequested, this, [this] {
        for (ResultTab tab : ResultTabs::all()) {
            const auto stage = ResultTabs::stage(tab);
            // Each tab backed by a stage that is currently failed gets its own retryStage call.
            if (m_viewModel && stage && progressOf(tab).state == StageProgress::State::failed)
                m_viewModel->retryStage(*stage);
        }
    });
    header->contentLayout()->addWidget(m_runningHeader);
    column->addWidget(header);

    auto *results = new CardContainer(content);
    results->setObjectName(u"resultsCard"_s);
    results->contentLayout()->setSpacing(16);
    auto *selector = new QWidget(results);
    selector->setObjectName(u"resultTypeSelector"_s);
    m_texts.bind(selector, [selector] { selector->setAccessibleName(L::text(u"结果类型"_s, u"Result Type"_s)); });
    auto *segments = new QHBoxLayout(selector);
    segments->setContentsMargins(0, 0, 0, 0);
    segments->setSpacing(4);
    m_tabButtons = new QButtonGroup(this);
    m_tabButtons->setExclusive(true);
    for (ResultTab tab : ResultTabs::all()) {
        auto *button = new SegmentButton(selector);
        button->setObjectName(u"resultTab_%1"_s.arg(int(tab)));
        m_texts.bind(button, [button, tab] {
            button->setText(ResultTabs::title(tab));
            button->setAccessibleName(ResultTabs::title(tab));
        });
        button->setIcon(Icons::icon(ResultTabs::symbol(tab)));
        // The button id is the tab's value, which is also its index in m_tabPages and
        // m_stageViews.
        m_tabButtons->addButton(button, int(tab));
        segments->addWidget(button);
    }
    segments->addStretch(1);
    // The checked segment decides the page, however it was checked (a click, the keyboard, or a
    // screen reader's toggle action).
    connect(m_tabButtons, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked)
            setSelectedTab(ResultTab(id));
    });
    results->contentLayout()->addWidget(selector);
    m_tabPages = new QStackedWidget(results);
    m_tabPages->setMinimumHeight(220);
    // Each tab gets a holder with its StageStatusView. The content widget is added below it later
    // by ensureTabContent.
    for (ResultTab tab : ResultTabs::all()) {
        auto *holder = new QWidget(m_tabPages);
        auto *holderLayout = new QVBoxLayout(holder);
        holderLayout->setContentsMargins(0, 0, 0, 0);
        holderLayout->setAlignment(Qt::AlignTop);
        auto *stageView = new StageStatusView(tab, holder);
        connect(stageView, &StageStatusView::retryRequested, this, [this, tab] {
            if (const auto stage = ResultTabs::stage(tab); m_viewModel && stage)
                m_viewModel->retryStage(*stage);
        });
        holderLayout->addWidget(stageView);
        m_stageViews.append(stageView);
        m_tabPages->addWidget(holder);
    }
    results->contentLayout()->addWidget(m_tabPages);
    column->addWidget(results);
    column->addStretch(1);
    scroll->setWidget(content);
    return scroll;
}

QWidget *ReviewResultsView::buildFailurePage()
{
    auto *page = new QWidget;
    page->setObjectName(u"resultsFailurePage"_s);
    QVBoxLayout *column = centredColumn(page, 16);
    column->addWidget(iconLabel(u"exclamationmark.triangle.fill"_s, UiStyle::orange(), 42, this));
    column->addWidget(m_texts.text(centredText(QString(), UiStyle::Text::headline, page, false),
                                   {u"审核失败"_s, u"Review failed"_s}));
    m_failureText = centredText(QString(), UiStyle::Text::callout, page, true);
    m_failureText->setObjectName(u"resultsFailureText"_s);
    // A fixed width lets the label wrap to as many lines as the message needs (a word-wrapped
    // label with only a maximum width in a centred layout is given a single line's height).
    m_failureText->setFixedWidth(360);
    // Selectable so the error message can be copied.
    m_failureText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(m_failureText, 0, Qt::AlignHCenter);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addStretch(1);
    auto *retry = m_texts.text(new QPushButton(page), {u"重试"_s, u"Retry"_s});
    retry->setObjectName(u"retryButton"_s);
    retry->setDefault(true);
    connect(retry, &QPushButton::clicked, this, [this] {
        // Retry submits again only while a file is still selected.
        if (m_viewModel && m_viewModel->selectedFileURL())
            m_viewModel->submitReview();
    });
    auto *reselect = m_texts.text(new QPushButton(page), {u"重新选择"_s, u"Reselect"_s});
    reselect->setObjectName(u"reselectButton"_s);
    connect(reselect, &QPushButton::clicked, this, [this] {
        if (m_viewModel)
            m_viewModel->reset();
        Q_EMIT selectFileRequested();
    });
    m_settingsButton = m_texts.text(new QPushButton(page), {u"设置"_s, u"Settings"_s});
    m_settingsButton->setObjectName(u"failureSettingsButton"_s);
    connect(m_settingsButton, &QPushButton::clicked, this, [this] {
        // Settings opens through the shared app state.
        if (m_appState)
            m_appState->setIsShowingSettings(true);
    });
    buttons->addWidget(retry);
    buttons->addWidget(reselect);
    buttons->addWidget(m_settingsButton);
    buttons->addStretch(1);
    column->addLayout(buttons);
    return page;
}

void ReviewResultsView::showStatus()
{
    if (!m_viewModel)
        return;
    const ReviewStatus &status = m_viewModel->status();
    // The ticker runs only while the status is loading.
    const bool running = status.isLoading();
    if (running)
        m_ticker->start();
    else
        m_ticker->stop();
    switch (status.kind()) {
    case ReviewStatus::Kind::idle:
        // Going to idle or failure drops a repair that was waiting for a finished result.
        m_repairWhenFinished.reset();
        m_pages->setCurrentIndex(idlePage);
        break;
    case ReviewStatus::Kind::loading:
        // While loading, the tabs show the outputs gathered so far; the success case replaces them
        // with the result's outputs.
        m_outputs = m_viewModel->outputsSoFar();
        refreshRunningHeader();
        m_finishedHeader->hide();
        m_runningHeader->show();
        m_pages->setCurrentIndex(resultsPage);
        for (ResultTab tab : ResultTabs::all())
            refreshTab(tab);
        // Called after the page switch, because ensureTabContent makes content only while the
        // results page is current.
        setSelectedTab(m_selectedTab);
        break;
    case ReviewStatus::Kind::success: {
        const ReviewResult &result = *status.result();
        m_headerDocument->setText(StatusTexts::documentLine(result.documentKind, result.characterCount));
        m_headerTime->setText(StatusTexts::reviewTimeLine(result.reviewedAt.toDateTime(), QLocale::system()));
        m_runningHeader->hide();
        m_finishedHeader->show();
        m_outputs = result.outputs;
        m_pages->setCurrentIndex(resultsPage);
        for (ResultTab tab : ResultTabs::all())
            refreshTab(tab);
        setSelectedTab(m_selectedTab);
        // The flowchart drew before the review had finished and needs its repair round.
        if (auto pending = std::exchange(m_repairWhenFinished, std::nullopt)) {
            auto *section = qobject_cast<MermaidSectionView *>(tabContent(ResultTab::flowchart));
            // The repair is asked for only while the section still shows the final flowchart text.
            // Code from a draft that the result has since replaced is not sent.
            if (section && section->content() == ResultTabs::content(ResultTab::flowchart, m_outputs))
                requestFlowchartRepair(section, pending->code, pending->parserError);
        }
        break;
    }
    case ReviewStatus::Kind::failure: {
        const ReviewError &error = *status.error();
        m_failureText->setText(
            StatusTexts::errorText(error, L::text(u"发生未知错误。"_s, u"An unknown error occurred."_s)));
        // The Settings button shows only for errors that point to settings.
        m_settingsButton->setVisible(error.pointsToSettings());
        m_repairWhenFinished.reset();
        m_pages->setCurrentIndex(failurePage);
        break;
    }
    }
}

bool ReviewResultsView::isRunning() const
{
    return m_viewModel && m_viewModel->status().isLoading();
}

StageProgress ReviewResultsView::progressOf(ResultTab tab) const
{
    const std::optional<ReviewPipeline::Stage> stage = ResultTabs::stage(tab);
    // While running, a tab takes its stage's progress. A tab without a stage gets a default
    // StageProgress.
    if (isRunning()) {
        // The findings are drawn from the finished audits and located in the finished review's
        // contract: they wait for the result.
        return stage ? m_viewModel->stageProgress(*stage) : StageProgress();
    }
    // Outside a run every tab counts as done, so each shows its stored content.
    StageProgress finished;
    finished.state = StageProgress::State::done;
    return finished;
}

void ReviewResultsView::onStageChanged(ReviewPipeline::Stage stage)
{
    // Progress after the run has ended is ignored; showStatus draws the final state.
    if (!isRunning())
        return;
    m_outputs = m_viewModel->outputsSoFar();
    // Only the changed stage's tab is refreshed, but the header counts are rebuilt from all tabs.
    if (const std::optional<ResultTab> tab = ResultTabs::tabOf(stage))
        refreshTab(*tab);
    refreshRunningHeader();
}

void ReviewResultsView::showWrittenText(const QList<ReviewPipeline::Stage> &stages)
{
    if (!isRunning())
        return;
    for (ReviewPipeline::Stage stage : stages) {
        // A stage that has ended meanwhile was shown as it ended.
        const std::optional<ResultTab> tab = ResultTabs::tabOf(stage);
        if (tab && m_viewModel->stageProgress(stage).state == StageProgress::State::running)
            refreshTab(*tab);
    }
}

void ReviewResultsView::refreshTab(ResultTab tab)
{
    const StageProgress progress = progressOf(tab);
    // An answered tab hides its stage view and shows its content. An unanswered one may still show
    // written text beside the stage view when showsWrittenText allows it.
    const bool answered = progress.state == StageProgress::State::done;
    const bool shown = answered || ResultTabs::showsWrittenText(tab, progress);
    StageStatusView *stageView = m_stageViews[int(tab)];
    stageView->setVisible(!answered);
    if (!answered)
        stageView->setProgress(progress);
    refreshSegment(tab, progress);
    if (QWidget *content = m_tabContents[int(tab)]) {
        // A page of an earlier result waits hidden until this review's text replaces it.
        content->setVisible(shown);
        if (shown)
            applyResultToTab(tab);
    } else if (shown && tab == m_selectedTab) {
        ensureTabContent(tab);
    }
}

void ReviewResultsView::refreshSegment(ResultTab tab, const StageProgress &progress)
{
    QAbstractButton *button = m_tabButtons->button(int(tab));
    const QString title = ResultTabs::title(tab);
    // After the run each segment returns to its plain icon and name, with no tooltip.
    if (!isRunning()) {
        button->setIcon(Icons::icon(ResultTabs::symbol(tab)));
        button->setToolTip(QString());
        button->setAccessibleName(title);
        return;
    }
    const QString symbol = StageTexts::symbol(tab, progress);
    // An invalid colour means the state has no tint, and the icon keeps its default colouring.
    const QColor colour = StageTexts::colour(progress, QColor());
    button->setIcon(colour.isValid() ? Icons::icon(symbol, colour) : Icons::icon(symbol));
    button->setToolTip(title + u" · "_s + StageTexts::state(progress, true));
    // The state without the seconds: a name that changed every second would be read out again.
    button->setAccessibleName(title + u" · "_s + StageTexts::state(progress, false));
}

void ReviewResultsView::refreshRunningHeader()
{
    if (!isRunning())
        return;
    // Only tabs backed by a stage count. With four such tabs, two done, one queued and one failed,
    // the header gets 2 of 4, one queued, and the failed tab in its list.
    int done = 0;
    int queued = 0;
    int outputs = 0;
    QList<ResultTab> failed;
    for (ResultTab tab : ResultTabs::all()) {
        if (!ResultTabs::stage(tab))
            continue;
        ++outputs;
        const StageProgress::State state = progressOf(tab).state;
        done += state == StageProgress::State::done ? 1 : 0;
        queued += state == StageProgress::State::queued ? 1 : 0;
        if (state == StageProgress::State::failed)
            failed.append(tab);
    }
    m_runningHeader->setReview(*m_viewModel->status().documentName(), done, outputs, failed, queued);
}

void ReviewResultsView::tick()
{
    if (!isRunning())
        return;
    for (ResultTab tab : ResultTabs::all()) {
        const StageProgress progress = progressOf(tab);
        // Only running stages change second by second, and a stage view is updated only while
        // visible.
        if (progress.state != StageProgress::State::running)
            continue;
        m_tabButtons->button(int(tab))->setToolTip(ResultTabs::title(tab) + u" · "_s +
                                                   StageTexts::state(progress, true));
        if (m_stageViews[int(tab)]->isVisible())
            m_stageViews[int(tab)]->setProgress(progress);
    }
}

void ReviewResultsView::setSelectedTab(ResultTab tab)
{
    // selectedTabChanged fires only on a real change, while the content check and the page switch
    // happen every time.
    const bool changed = m_selectedTab != tab;
    m_selectedTab = tab;
    // m_selectedTab is already set, so the idToggled handler this may trigger calls back with no
    // change and emits nothing more.
    if (QAbstractButton *button = m_tabButtons->button(int(tab)))
        button->setChecked(true);
    ensureTabContent(tab);
    m_tabPages->setCurrentIndex(int(tab));
    if (changed)
        Q_EMIT selectedTabChanged(tab);
}

QWidget *ReviewResultsView::tabContent(ResultTab tab) const
{
    return m_tabContents.value(int(tab));
}

void ReviewResultsView::ensureTabContent(ResultTab tab)
{
    // Created on first show only while an answer is on screen, so the web engine starts when a
    // result is looked at, not when the window opens.
    if (m_tabContents[int(tab)] || m_pages->currentIndex() != resultsPage)
        return;
    // No content is made for a tab with neither an answer nor written text to show.
    if (const StageProgress progress = progressOf(tab);
        progress.state != StageProgress::State::done && !ResultTabs::showsWrittenText(tab, progress))
        return;
    QWidget *holder = m_tabPages->widget(int(tab));
    QWidget *created = nullptr;
    if (tab == ResultTab::flowchart) {
        auto *section = new MermaidSectionView(m_environment, holder);
        section->setMinimumHeight(260);
        connectFlowchartRepair(section);
        created = section;
    } else if (tab == ResultTab::findings) {
        // Without a findings model the findings tab stays empty, and a later call tries again.
        if (!m_findingsModel)
            return;
        auto *findings = new FindingsView(*m_findingsModel, m_amendmentsModel, holder);
        // The table and the contract side by side need room of their own, more than the card's
        // natural height.
        findings->setMinimumHeight(560);
        created = findings;
    } else {
        auto *markdown = new MarkdownWebView(m_environment, holder);
        // The page's markdownShown is passed on as tabTextShown with the tab.
        connect(markdown, &MarkdownWebView::markdownShown, this,
                [this, tab](const QString &text) { Q_EMIT tabTextShown(tab, text); });
        created = markdown;
    }
    created->setObjectName(u"resultContent_%1"_s.arg(int(tab)));
    holder->layout()->addWidget(created);
    // Stored before applyResultToTab, which looks the widget up in m_tabContents.
    m_tabContents[int(tab)] = created;
    applyResultToTab(tab);
}

const ReviewResult *ReviewResultsView::shownResult() const
{
    // Null unless the status holds a result, so repairs and findings act only on a finished
    // review.
    return m_viewModel ? m_viewModel->status().result() : nullptr;
}

// The flowchart that still does not parse after our own repair gets one round with the model;
// Regenerate asks for the flowchart alone. A code the model gives is tried in the page, and only
// a code that drew is stored with the entry.
void ReviewResultsView::connectFlowchartRepair(MermaidSectionView *section)
{
    FlowchartRepairModel *model = m_flowchartModel;
    if (!model)
        return;
    connect(section, &MermaidSectionView::repairWanted, this,
            [this, section](const QString &code, const MermaidParseError &error) {
                QString parserError = u"line %1: %2"_s.arg(error.line).arg(error.message);
                if (!error.expected.isEmpty())
                    parserError += u"\nexpected: "_s + error.expected.join(u", "_s);
                // A flowchart that arrives before the review has finished is repaired once the
                // result exists: only a finished result can keep the repaired code.
                if (isRunning()) {
                    m_repairWhenFinished = PendingRepair{code, parserError};
                    return;
                }
                requestFlowchartRepair(section, code, parserError);
            });
    connect(section, &MermaidSectionView::regenerateRequested, this, [this, section, model] {
        if (const ReviewResult *result = shownResult()) {
            // Regeneration sends the result's id with its contract text.
            section->setRepairing(true);
            model->regenerate(result->id, m_viewModel->resultContractForModel());
        }
    });
    connect(section, &MermaidSectionView::repairCancelled, model, &FlowchartRepairModel::cancel);
    // Whenever the model returns to idle, the section leaves its repairing state.
    connect(model, &FlowchartRepairModel::activityChanged, section, [section, model] {
        if (model->activity() == FlowchartRepairModel::Activity::idle)
            section->setRepairing(false);
    });
    connect(model, &FlowchartRepairModel::candidateReady, section,
            [this, section](const QUuid &resultID, const QString &code) {
                const ReviewResult *result = shownResult();
                // A candidate for any result other than the one shown is dropped.
                if (!result || result->id != resultID)
                    return;
                // The candidate is remembered and accepted only once the page reports that this
                // exact code drew.
                m_flowchartCandidate = std::pair(resultID, code);
                section->showRepairedCode(code);
            });
    connect(section, &MermaidSectionView::diagramDrawn, this, [this, model](const QString &code) {
        // A drawn diagram that is not the pending candidate, such as the original code, is not
        // stored.
        if (!m_flowchartCandidate || m_flowchartCandidate->second != code)
            return;
        const QUuid resultID = m_flowchartCandidate->first;
        // Cleared before accept, so the same code drawing again is not accepted twice.
        m_flowchartCandidate.reset();
        model->accept(resultID, code);
    });
}

void ReviewResultsView::requestFlowchartRepair(MermaidSectionView *section, const QString &code,
                                               const QString &parserError)
{
    const ReviewResult *result = shownResult();
    // Nothing happens without a model, a finished result, or the model's mayRepair for this
    // result's id.
    if (!m_flowchartModel || !result || !m_flowchartModel->mayRepair(result->id))
        return;
    section->setRepairing(true);
    m_flowchartModel->repair(result->id, code, parserError);
}

void ReviewResultsView::applyResultToTab(ResultTab tab)
{
    QWidget *view = m_tabContents.value(int(tab));
    if (qobject_cast<FindingsView *>(view)) {
        // Located on a worker; the same result again changes nothing.
        if (const ReviewResult *result = shownResult(); result && m_findingsModel)
            m_findingsModel->setReview(*result, m_viewModel->resultContractText());
        return;
    }
    const StageProgress progress = progressOf(tab);
    const bool answered = progress.state == StageProgress::State::done;
    // An answered tab takes its text from m_outputs; an unanswered one shows the stage's written
    // text so far.
    const QString text = answered ? ResultTabs::content(tab, m_outputs) : progress.written;
    if (auto *section = qobject_cast<MermaidSectionView *>(view)) {
        // The flowchart is set only from an answer and only when it differs, so a drawn diagram is
        // not drawn again.
        if (answered && section->content() != text)
            section->setContent(text);
    } else if (auto *markdown = qobject_cast<MarkdownWebView *>(view)) {
        // A text that grows while the review runs, and its final form, go into the page already
        // there; another result is a page of its own, shown from its top.
        if (isRunning())
            markdown->updateMarkdown(text);
        else if (markdown->markdown() != text)
            markdown->setMarkdown(text);
    }
}

// A placeholder page in the same centred style. Its texts follow the language through the
// TranslatedWidget's texts().
QWidget *makePlaceholderConversationView(QWidget *parent)
{
    auto *page = new TranslatedWidget(parent);
    page->setObjectName(u"placeholderConversationView"_s);
    QVBoxLayout *column = centredColumn(page, 12);
    column->addWidget(iconLabel(u"bubble.right.dashed"_s, UiStyle::secondary(page->palette()), 40, page));
    column->addWidget(page->texts().text(centredText(QString(), UiStyle::Text::headline, page, true),
                                         {u"请先审核合同"_s, u"Please review contract first"_s}));
    column->addWidget(page->texts().text(
        centredText(QString(), UiStyle::Text::callout, page, true),
        {u"完成审核后即可在此与 AI 讨论合同内容"_s, u"You can discuss the contract with AI after review"_s}));
    return page;
}
