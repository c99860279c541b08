/*
 * Shows the review held by ReviewViewModel on one of four stacked pages: idle, loading, success
 * with six result tabs, or failure with retry, reselect and settings actions. showStatus runs on
 * each statusChanged and on a language change, and fills the page for the status's kind. On
 * success it copies the outputs into m_outputs and pushes them into whichever tab views already
 * exist. ensureTabContent creates a tab's view only when that tab is selected while the success
 * page is showing. The flowchart view is wired to FlowchartRepairModel, which stores a repaired
 * diagram only after it has drawn.
 */
#include "ui/ReviewResultsView.h"

#include "appstate/AppState.h"
#include "core/L.h"
#include "look/Icons.h"
#include "look/UiStyle.h"
#include "rendering/MarkdownWebView.h"
#include "rendering/MermaidSectionView.h"
#include "rendering/MermaidZoomSheet.h"
#include "ui/CardContainer.h"
#include "ui/SegmentButton.h"
#include "ui/StatusTexts.h"
#include "workflow/FlowchartRepairModel.h"
#include "workflow/ReviewViewModel.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// These are indexes into m_pages and must match the order in which the constructor adds the pages.
enum Page { idlePage, loadingPage, successPage, failurePage };

QLabel *iconLabel(const QString &symbol, const QColor &colour, int size, QWidget *parent)
{
    auto *label = new QLabel(parent);
    // Drawn at the parent's device pixel ratio so the icon stays sharp on high-density screens.
    label->setPixmap(Icons::pixmap(symbol, colour, size, parent->devicePixelRatioF()));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// A column centred in the page.
QVBoxLayout *centredColumn(QWidget *page, int spacing)
{
    // Stretches above and below centre the column vertically; AlignHCenter centres it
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

namespace ResultTabs {

// The order matches the enum values 0 to 5, which also serve as button ids and as indexes into
// m_tabPages and m_tabContents.
QList<ResultTab> all()
{
    return {ResultTab::flowchart, ResultTab::overview, ResultTab::foundation,
            ResultTab::business,  ResultTab::legal,    ResultTab::summary};
}

QString title(ResultTab tab)
{
    switch (tab) {
    case ResultTab::flowchart:
        return L::text(u"业务流程图"_s, u"Business Flow"_s);
    case ResultTab::overview:
        return L::text(u"合同概要"_s, u"Overview"_s);
    case ResultTab::foundation:
        return L::text(u"基础审核"_s, u"Foundation Review"_s);
    case ResultTab::business:
        return L::text(u"业务条款"_s, u"Business Terms"_s);
    case ResultTab::legal:
        return L::text(u"法律条款"_s, u"Legal Terms"_s);
    case ResultTab::summary:
        return L::text(u"审核概要"_s, u"Summary"_s);
    }
    // Reached only for a value outside the enum.
    return {};
}

QString symbol(ResultTab tab)
{
    switch (tab) {
    case ResultTab::flowchart:
        return u"squares.below.rectangle"_s;
    case ResultTab::overview:
        return u"doc.text"_s;
    case ResultTab::foundation:
        return u"checkmark.seal"_s;
    case ResultTab::business:
        return u"briefcase.fill"_s;
    case ResultTab::legal:
        return u"building.columns"_s;
    case ResultTab::summary:
        return u"person.2.wave.2"_s;
    }
    return {};
}

QString content(ResultTab tab, const ReviewOutputs &outputs)
{
    switch (tab) {
    case ResultTab::flowchart:
        // The code that drew after a repair round or a regeneration, else the model's own answer.
        return outputs.mermaidFlowchartRepaired.value_or(outputs.mermaidFlowchart);
    case ResultTab::overview:
        return outputs.contractOverview;
    case ResultTab::foundation:
        return outputs.foundationAudit;
    case ResultTab::business:
        return outputs.businessAudit;
    case ResultTab::legal:
        return outputs.legalAudit;
    case ResultTab::summary:
        return outputs.auditSummary;
    }
    return {};
}

} // namespace ResultTabs

ReviewResultsView::ReviewResultsView(AppState *appState, ReviewViewModel *viewModel, FlowchartRepairModel *flowchart,
                                     WebPageEnvironment &environment, QWidget *parent)
    : QWidget(parent)
    , m_appState(appState)
    , m_viewModel(viewModel)
    , m_flowchartModel(flowchart)
    , m_environment(environment)
    , m_pages(new QStackedWidget(this))
{
    setObjectName(u"reviewResultsView"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pages);
    // Must follow the Page enum: idle 0, loading 1, success 2, failure 3.
    m_pages->addWidget(buildIdlePage());
    m_pages->addWidget(buildLoadingPage());
    m_pages->addWidget(buildSuccessPage());
    m_pages->addWidget(buildFailurePage());
    // One slot for each ResultTab; nullptr means the tab's view has not been created yet.
    for (int i = 0; i < 6; ++i)
        m_tabContents.append(nullptr);
    // Without a view model, nothing is connected and showStatus returns at once, so the first page
    // added, the idle page, stays on screen.
    if (m_viewModel)
        connect(m_viewModel, &ReviewViewModel::statusChanged, this, &ReviewResultsView::showStatus);
    showStatus();
}

void ReviewResultsView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        // The header lines and the failure text are composed in the interface language; the
        // result pages keep their content and are not loaded again.
        m_texts.retranslate();
        // Rewrites the loading, header and failure lines composed here; applyResultToTab skips
        // content that has not changed, so the web views are not reloaded.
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

QWidget *ReviewResultsView::buildLoadingPage()
{
    auto *page = new QWidget;
    page->setObjectName(u"resultsLoadingPage"_s);
    QVBoxLayout *column = centredColumn(page, 16);
    auto *progress = new QProgressBar(page);
    // A range of 0 to 0 makes the progress bar an indefinite busy indicator.
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    progress->setFixedWidth(220);
    m_texts.bind(progress, [progress] { progress->setAccessibleName(L::text(u"审核进度"_s, u"Review progress"_s)); });
    column->addWidget(progress, 0, Qt::AlignHCenter);
    m_loadingLabel = centredText(QString(), UiStyle::Text::body, page, false);
    m_loadingLabel->setObjectName(u"resultsLoadingLabel"_s);
    column->addWidget(m_loadingLabel);
    column->addWidget(m_texts.text(centredText(QString(), UiStyle::Text::callout, page, true),
                                   {u"请稍候，模型正在按工作流生成流程图、概要与风险表。"_s,
                                    u"Please wait, model is generating flowchart, overview and risk tables."_s}));
    return page;
}

QWidget *ReviewResultsView::buildSuccessPage()
{
    auto *scroll = new QScrollArea;
    scroll->setObjectName(u"resultsSuccessPage"_s);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(content);
    // The card's shadow margin is taken off the margins and the spacing, so the cards' visible
    // edges, not their shadow areas, sit 24 px in and 20 px apart.
    column->setContentsMargins(24 - CardContainer::shadowMargin, 24, 24 - CardContainer::shadowMargin, 24);
    column->setSpacing(20 - CardContainer::shadowMargin);

    auto *header = new CardContainer(content);
    header->setObjectName(u"resultsHeaderCard"_s);
    header->contentLayout()->setSpacing(8);
    header->contentLayout()->addWidget(
        m_texts.text(UiStyle::label(QString(), UiStyle::Text::title3, header), {u"审核完成"_s, u"Review completed"_s}));
    m_headerDocument = UiStyle::label(QString(), UiStyle::Text::caption, header, true);
    m_headerDocument->setObjectName(u"resultsDocumentLine"_s);
    m_headerTime = UiStyle::label(QString(), UiStyle::Text::caption, header, true);
    m_headerTime->setObjectName(u"resultsTimeLine"_s);
    header->contentLayout()->addWidget(m_headerDocument);
    header->contentLayout()->addWidget(m_headerTime);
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
        // Names follow the enum value, for example resultTab_0 for the flowchart.
        button->setObjectName(u"resultTab_%1"_s.arg(int(tab)));
        m_texts.bind(button, [button, tab] {
            button->setText(ResultTabs::title(tab));
            button->setAccessibleName(ResultTabs::title(tab));
        });
        button->setIcon(Icons::icon(ResultTabs::symbol(tab)));
        // The button id is int(tab), which is how setSelectedTab finds the button again.
        m_tabButtons->addButton(button, int(tab));
        segments->addWidget(button);
    }
    segments->addStretch(1);
    // The checked segment decides the page, however it was checked (a click, the keyboard, or a
    // screen reader's toggle action).
    connect(m_tabButtons, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        // idToggled fires both for the segment being unchecked and the one being checked; only the
        // checked one acts. setSelectedTab checking an already-checked button emits no toggle, so
        // there is no loop.
        if (checked)
            setSelectedTab(ResultTab(id));
    });
    results->contentLayout()->addWidget(selector);
    m_tabPages = new QStackedWidget(results);
    m_tabPages->setMinimumHeight(220);
    // Six empty holders whose indexes equal int(tab); each view is added to its holder later, and
    // AlignTop keeps short content at the top.
    for (int i = 0; i < 6; ++i) {
        auto *holder = new QWidget(m_tabPages);
        auto *holderLayout = new QVBoxLayout(holder);
        holderLayout->setContentsMargins(0, 0, 0, 0);
        holderLayout->setAlignment(Qt::AlignTop);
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
    // Lets the user select and copy the error message.
    m_failureText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(m_failureText, 0, Qt::AlignHCenter);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addStretch(1);
    auto *retry = m_texts.text(new QPushButton(page), {u"重试"_s, u"Retry"_s});
    retry->setObjectName(u"retryButton"_s);
    retry->setDefault(true);
    connect(retry, &QPushButton::clicked, this, [this] {
        // Retry does nothing until a file has been chosen.
        if (m_viewModel && m_viewModel->selectedFileURL())
            m_viewModel->submitReview();
    });
    auto *reselect = m_texts.text(new QPushButton(page), {u"重新选择"_s, u"Reselect"_s});
    reselect->setObjectName(u"reselectButton"_s);
    connect(reselect, &QPushButton::clicked, this, [this] {
        // The review is reset before the file picker is requested, so the idle state is in place
        // when the user picks again.
        if (m_viewModel)
            m_viewModel->reset();
        Q_EMIT selectFileRequested();
    });
    m_settingsButton = m_texts.text(new QPushButton(page), {u"设置"_s, u"Settings"_s});
    m_settingsButton->setObjectName(u"failureSettingsButton"_s);
    connect(m_settingsButton, &QPushButton::clicked, this, [this] {
        // The view may be built without an AppState, in which case the button does nothing.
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
    switch (status.kind()) {
    case ReviewStatus::Kind::idle:
        m_pages->setCurrentIndex(idlePage);
        break;
    case ReviewStatus::Kind::loading:
        // The loading line names the document being reviewed and is composed again each time the
        // status is shown.
        m_loadingLabel->setText(StatusTexts::loadingLabel(*status.documentName()));
        m_pages->setCurrentIndex(loadingPage);
        break;
    case ReviewStatus::Kind::success: {
        const ReviewResult &result = *status.result();
        m_headerDocument->setText(StatusTexts::documentLine(result.documentKind, result.characterCount));
        m_headerTime->setText(StatusTexts::reviewTimeLine(result.reviewedAt.toDateTime(), QLocale::system()));
        // Kept so that a tab view created later by ensureTabContent can be filled from the same
        // outputs.
        m_outputs = result.outputs;
        for (ResultTab tab : ResultTabs::all())
            applyResultToTab(tab);
        m_pages->setCurrentIndex(successPage);
        // m_selectedTab survives from one result to the next, so the last tab viewed opens again.
        setSelectedTab(m_selectedTab);
        break;
    }
    case ReviewStatus::Kind::failure: {
        const ReviewError &error = *status.error();
        m_failureText->setText(
            StatusTexts::errorText(error, L::text(u"发生未知错误。"_s, u"An unknown error occurred."_s)));
        // The Settings button appears only when the failure is a missing API key.
        m_settingsButton->setVisible(error.kind() == ReviewError::Kind::missingAPIKey);
        m_pages->setCurrentIndex(failurePage);
        break;
    }
    }
}

void ReviewResultsView::setSelectedTab(ResultTab tab)
{
    m_selectedTab = tab;
    // Checking the button keeps the segment bar in step when the tab is chosen in code.
    if (QAbstractButton *button = m_tabButtons->button(int(tab)))
        button->setChecked(true);
    ensureTabContent(tab);
    // The holder's index equals int(tab).
    m_tabPages->setCurrentIndex(int(tab));
}

QWidget *ReviewResultsView::tabContent(ResultTab tab) const
{
    // value() returns nullptr both for a view not created yet and for an index out of range.
    return m_tabContents.value(int(tab));
}

void ReviewResultsView::ensureTabContent(ResultTab tab)
{
    // Created on first show only while a result is on screen, so the web engine starts when a
    // result is looked at, not when the window opens.
    if (m_tabContents[int(tab)] || m_pages->currentIndex() != successPage)
        return;
    QWidget *holder = m_tabPages->widget(int(tab));
    QWidget *created = nullptr;
    if (tab == ResultTab::flowchart) {
        auto *section = new MermaidSectionView(m_environment, holder);
        section->setMinimumHeight(260);
        // Only the flowchart view takes part in the repair flow.
        connectFlowchartRepair(section);
        created = section;
    } else {
        created = new MarkdownWebView(m_environment, holder);
    }
    created->setObjectName(u"resultContent_%1"_s.arg(int(tab)));
    holder->layout()->addWidget(created);
    m_tabContents[int(tab)] = created;
    // Fills the new view at once from the stored outputs.
    applyResultToTab(tab);
}

const ReviewResult *ReviewResultsView::shownResult() const
{
    // Null without a view model; otherwise this is whatever result the current status carries.
    return m_viewModel ? m_viewModel->status().result() : nullptr;
}

// The flowchart that still does not parse after our own repair gets one round with the model;
// Regenerate asks for the flowchart alone. A code the model gives is tried in the page, and only
// a code that drew is stored with the entry.
void ReviewResultsView::connectFlowchartRepair(MermaidSectionView *section)
{
    // Without a repair model, the flowchart view shows its code but offers no repair.
    FlowchartRepairModel *model = m_flowchartModel;
    if (!model)
        return;
    connect(section, &MermaidSectionView::repairWanted, this,
            [this, section, model](const QString &code, const MermaidParseError &error) {
                const ReviewResult *result = shownResult();
                // Repair is requested only for the result on screen, and only while the model
                // allows it for that id.
                if (!result || !model->mayRepair(result->id))
                    return;
                section->setRepairing(true);
                QString parserError = u"line %1: %2"_s.arg(error.line).arg(error.message);
                if (!error.expected.isEmpty())
                    parserError += u"\nexpected: "_s + error.expected.join(u", "_s);
                model->repair(result->id, code, parserError);
            });
    connect(section, &MermaidSectionView::regenerateRequested, this, [this, section, model] {
        if (const ReviewResult *result = shownResult()) {
            section->setRepairing(true);
            model->regenerate(*result);
        }
    });
    connect(section, &MermaidSectionView::repairCancelled, model, &FlowchartRepairModel::cancel);
    // The repairing indicator is cleared only when the model is idle again, whether the request
    // succeeded, failed or was cancelled.
    connect(model, &FlowchartRepairModel::activityChanged, section, [section, model] {
        if (model->activity() == FlowchartRepairModel::Activity::idle)
            section->setRepairing(false);
    });
    connect(model, &FlowchartRepairModel::candidateReady, section,
            [this, section](const QUuid &resultID, const QString &code) {
                const ReviewResult *result = shownResult();
                // A candidate for a result that is no longer on screen is ignored.
                if (!result || result->id != resultID)
                    return;
                // Held until the page reports that this exact code has drawn.
                m_flowchartCandidate = std::pair(resultID, code);
                section->showRepairedCode(code);
            });
    connect(section, &MermaidSectionView::diagramDrawn, this, [this, model](const QString &code) {
        // diagramDrawn fires for any code the view draws; only text equal to the pending candidate
        // is accepted, and clearing the candidate first makes each candidate accepted at most
        // once.
        if (!m_flowchartCandidate || m_flowchartCandidate->second != code)
            return;
        const QUuid resultID = m_flowchartCandidate->first;
        m_flowchartCandidate.reset();
        model->accept(resultID, code);
    });
}

void ReviewResultsView::applyResultToTab(ResultTab tab)
{
    // For a tab without a view, neither cast matches and nothing is done.
    QWidget *view = m_tabContents.value(int(tab));
    const QString text = ResultTabs::content(tab, m_outputs);
    if (auto *section = qobject_cast<MermaidSectionView *>(view)) {
        // Comparing first avoids reloading the web content when the text is unchanged.
        if (section->content() != text)
            section->setContent(text);
    } else if (auto *markdown = qobject_cast<MarkdownWebView *>(view)) {
        if (markdown->markdown() != text)
            markdown->setMarkdown(text);
    }
}

// A stand-alone page telling the user that a review must finish before the conversation opens;
// TranslatedWidget re-applies its texts on a language change.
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
