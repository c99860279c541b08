/*
 * Assembles the submission wizard inside a scroll area: a status card and a Review Results button
 * above a sidebar of steps and the four step cards, with a Previous / Next / Start Review footer
 * below. m_activeStep is the wizard's only step state, and every move goes through setActiveStep,
 * which calls refresh. refresh builds a SubmissionRules snapshot from the view model and uses it
 * to set each sidebar row, the visible card and the footer buttons. Model and AppState signals
 * either move the step or only refresh. submit awaits the optional prepare callback before telling
 * the model to submit.
 */
#include "submission/ReviewSubmissionView.h"

#include "appstate/AppState.h"
#include "core/L.h"
#include "look/CardContainer.h"
#include "look/Icons.h"
#include "look/UiStyle.h"
#include "submission/ConfirmStepCard.h"
#include "submission/FileStepCard.h"
#include "submission/PositionStepCard.h"
#include "submission/RecognitionPanel.h"
#include "submission/RequirementsStepCard.h"
#include "submission/ReviewStatusSummary.h"
#include "submission/StepsSidebar.h"
#include "submission/TemplateManagerSheetView.h"
#include "workflow/ReviewViewModel.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

ReviewSubmissionView::ReviewSubmissionView(AppState *appState, ReviewViewModel *viewModel, PrepareForSubmission prepare,
                                           QWidget *parent)
    : QWidget(parent)
    , m_appState(appState)
    , m_viewModel(viewModel)
    , m_prepare(std::move(prepare))
{
    setObjectName(u"reviewSubmissionView"_s);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(u"submissionScroll"_s);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget(scroll);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(24);

    m_statusCard = new ReviewStatusSummary(appState, content);
    column->addWidget(m_statusCard);
    m_viewResults = new QPushButton(Icons::icon(u"doc.text.magnifyingglass"_s), QString(), content);
    m_texts.text(m_viewResults, {u"审核结果"_s, u"Review Results"_s});
    m_viewResults->setObjectName(u"viewResultsButton"_s);
    UiStyle::apply(m_viewResults, UiStyle::Text::callout);
    connect(m_viewResults, &QPushButton::clicked, this, &ReviewSubmissionView::viewResultsRequested);
    column->addWidget(m_viewResults, 0, Qt::AlignLeft);

    auto *row = new QHBoxLayout;
    row->setSpacing(24 - CardContainer::shadowMargin);
    m_sidebar = new StepsSidebar(content);
    // Sidebar clicks on steps the rules do not allow are dropped; refresh also disables those
    // rows.
    connect(m_sidebar, &StepsSidebar::stepClicked, this, [this](SubmissionStep step) {
        if (rules().canAccess(step))
            setActiveStep(step);
    });
    row->addWidget(m_sidebar, 0, Qt::AlignTop);
    m_fileCard = new FileStepCard(content);
    connect(m_fileCard, &FileStepCard::chooseFileRequested, this, &ReviewSubmissionView::chooseFileRequested);
    RecognitionPanel *recognition = m_fileCard->recognitionPanel();
    // The recognition panel's three buttons map one-to-one to view model calls and do nothing
    // without a model.
    connect(recognition, &RecognitionPanel::recogniseRequested, this, [this] {
        if (m_viewModel)
            m_viewModel->recogniseText();
    });
    connect(recognition, &RecognitionPanel::declineRequested, this, [this] {
        if (m_viewModel)
            m_viewModel->declineRecognition();
    });
    connect(recognition, &RecognitionPanel::cancelRequested, this, [this] {
        if (m_viewModel)
            m_viewModel->cancelRecognition();
    });
    m_positionCard = new PositionStepCard(viewModel, content);
    m_requirementsCard = new RequirementsStepCard(appState, viewModel, content);
    connect(m_requirementsCard, &RequirementsStepCard::manageTemplatesRequested, this,
            &ReviewSubmissionView::presentTemplateManager);
    m_confirmCard = new ConfirmStepCard(content);
    // This order must match SubmissionStep's values, because refresh indexes the list with
    // int(step) to pick the visible card.
    m_cards = {m_fileCard, m_positionCard, m_requirementsCard, m_confirmCard};
    auto *cards = new QVBoxLayout;
    cards->setContentsMargins(0, 0, 0, 0);
    for (StepCard *card : std::as_const(m_cards))
        cards->addWidget(card);
    cards->addStretch(1);
    row->addLayout(cards, 1);
    column->addLayout(row);
    column->addStretch(1);
    scroll->setWidget(content);
    root->addWidget(scroll, 1);

    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    root->addWidget(divider);
    root->addWidget(buildFooter());

    // The step order a keyboard user walks: sidebar rows, then the card, then the footer.
    setTabOrder(m_sidebar->row(SubmissionStep::confirm), m_positionCard->field());

    if (m_viewModel) {
        ReviewViewModel *model = m_viewModel;
        // Choosing a file moves to the stance step; losing the file URL sends the wizard back to
        // the file step.
        connect(model, &ReviewViewModel::selectedFileURLChanged, this, [this] {
            setActiveStep(m_viewModel->selectedFileURL() ? SubmissionStep::position : SubmissionStep::file);
        });
        // A preparation error pulls the wizard back to the file step, where the file card shows
        // the error.
        connect(model, &ReviewViewModel::preparationErrorChanged, this, [this] {
            if (m_viewModel->preparationError())
                setActiveStep(SubmissionStep::file);
            refresh();
        });
        // The offer to recognise a scanned PDF is made on the file step: show it there, also when
        // the file's text layer let the wizard move on.
        connect(model, &ReviewViewModel::recognitionChanged, this, [this] {
            if (m_viewModel->recognition().state() == DocumentRecognition::State::offered)
                setActiveStep(SubmissionStep::file);
            refresh();
        });
        // Changes that may alter which steps the rules allow re-clamp the active step instead of
        // only refreshing.
        connect(model, &ReviewViewModel::reviewPositionChanged, this, &ReviewSubmissionView::clampActiveStep);
        connect(model, &ReviewViewModel::isPreparingDocumentChanged, this, &ReviewSubmissionView::clampActiveStep);
        // These signals leave the step as it is and only redraw.
        for (auto signal : {&ReviewViewModel::statusChanged, &ReviewViewModel::selectedFileNameChanged,
                            &ReviewViewModel::loadedDocumentChanged, &ReviewViewModel::selectedTemplateIDsChanged,
                            &ReviewViewModel::additionalRequestChanged, &ReviewViewModel::appStateChanged})
            connect(model, signal, this, &ReviewSubmissionView::refresh);
    }
    if (m_appState) {
        connect(m_appState, &AppState::templatesChanged, this, &ReviewSubmissionView::refresh);
        // The confirm step says where the contract goes: the service's address may change.
        connect(m_appState, &AppState::settingsChanged, this, &ReviewSubmissionView::refresh);
    }
    // First full refresh, now that every widget, including the footer, exists.
    refresh();
}

QWidget *ReviewSubmissionView::buildFooter()
{
    auto *footer = new QWidget(this);
    footer->setObjectName(u"wizardFooter"_s);
    auto *row = new QHBoxLayout(footer);
    row->setContentsMargins(24, 12, 24, 12);
    m_previous = m_texts.text(new QPushButton(footer), {u"上一步"_s, u"Previous"_s});
    m_previous->setObjectName(u"previousButton"_s);
    // Previous is hidden on the file step, so it only asks the rules for a step before a later
    // one.
    connect(m_previous, &QPushButton::clicked, this,
            [this] { setActiveStep(SubmissionRules::previous(m_activeStep)); });
    m_next = m_texts.text(new QPushButton(footer), {u"下一步"_s, u"Next"_s});
    m_next->setObjectName(u"nextButton"_s);
    // The advance check repeats the one refresh uses to enable Next, so a click cannot pass a step
    // the rules have since closed.
    connect(m_next, &QPushButton::clicked, this, [this] {
        if (rules().canAdvance(m_activeStep))
            setActiveStep(SubmissionRules::next(m_activeStep));
    });
    m_submit = new QPushButton(footer);
    m_submit->setObjectName(u"submitButton"_s);
    UiStyle::apply(m_submit, UiStyle::Text::bodySemibold);
    connect(m_submit, &QPushButton::clicked, this, &ReviewSubmissionView::submit);
    row->addWidget(m_previous);
    row->addStretch(1);
    row->addWidget(m_next);
    row->addWidget(m_submit);
    return footer;
}

void ReviewSubmissionView::presentTemplateManager()
{
    // Only one manager sheet is open at a time: an existing one is raised. The sheet deletes
    // itself on close, after which the next request opens a new one.
    if (m_templateManager) {
        m_templateManager->raise();
        return;
    }
    m_templateManager = new TemplateManagerSheetView(m_appState, this);
    m_templateManager->setAttribute(Qt::WA_DeleteOnClose);
    m_templateManager->open();
}

SubmissionRules ReviewSubmissionView::rules() const
{
    // Each call takes a fresh snapshot of the model into WizardInputs; without a model the inputs
    // keep their defaults.
    WizardInputs in;
    if (m_viewModel) {
        in.fileSelected = m_viewModel->selectedFileURL().has_value();
        in.selectedFileName = m_viewModel->selectedFileName();
        in.loadedDocument = m_viewModel->loadedDocument();
        in.isPreparingDocument = m_viewModel->isPreparingDocument();
        in.isRecognisingText = m_viewModel->recognition().isRecognising();
        in.preparationError = m_viewModel->preparationError();
        in.sanitizedReviewPosition = m_viewModel->sanitizedReviewPosition();
        in.combinedAdditionalRequest = m_viewModel->combinedAdditionalRequest();
    }
    return SubmissionRules(std::move(in));
}

void ReviewSubmissionView::setActiveStep(SubmissionStep step)
{
    // There is no check here: callers either ask the rules first or pass a step the rules chose.
    m_activeStep = step;
    refresh();
}

void ReviewSubmissionView::clampActiveStep()
{
    setActiveStep(rules().clampActiveStep(m_activeStep));
}

void ReviewSubmissionView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Showing the view re-clamps the step, so a step that became invalid while hidden is corrected
    // before it is seen.
    clampActiveStep();
}

void ReviewSubmissionView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        // retranslate relabels the fixed texts, and refresh then rewrites the composed ones, such
        // as the submit label and the file card's lines.
        m_texts.retranslate();
        refresh();
    }
}

const std::optional<QString> &ReviewSubmissionView::hoveredTemplatePreview() const
{
    return m_requirementsCard->hoveredTemplatePreview();
}

void ReviewSubmissionView::refresh()
{
    // Returns early until buildFooter has created m_submit, because the code below uses every
    // widget.
    if (!m_submit)
        return;
    const SubmissionRules r = rules();
    const ReviewStatus status = m_viewModel ? m_viewModel->status() : ReviewStatus();
    const bool running = status.isLoading();

    m_statusCard->setStatus(status);
    // Review Results shows only after a successful review.
    m_viewResults->setVisible(status.kind() == ReviewStatus::Kind::success);

    for (SubmissionStep step : SubmissionSteps::all()) {
        StepRowButton *row = m_sidebar->row(step);
        row->setVisualState(r.stepState(step, m_activeStep));
        row->setEnabled(r.canAccess(step));
        // Only the active step's card is visible.
        m_cards[int(step)]->setVisible(step == m_activeStep);
    }

    // Only the file and confirm cards are refreshed here; the stance and requirements cards follow
    // the model through their own connections.
    m_fileCard->refresh(m_viewModel, r);
    m_confirmCard->refresh(m_viewModel, r);

    // Footer.
    m_previous->setVisible(m_activeStep != SubmissionStep::file);
    const bool confirm = m_activeStep == SubmissionStep::confirm;
    m_next->setVisible(!confirm);
    m_next->setEnabled(r.canAdvance(m_activeStep));
    m_next->setDefault(!confirm);
    m_submit->setVisible(confirm);
    m_submit->setDefault(confirm);
    // While the review is loading, the button reads Submitting... with an hourglass icon; its
    // enabled state comes from canSubmit with that running flag.
    m_submit->setText(running ? L::text(u"正在提交..."_s, u"Submitting..."_s)
                              : L::text(u"开始审核"_s, u"Start Review"_s));
    m_submit->setIcon(Icons::icon(running ? u"hourglass"_s : u"paperplane.fill"_s, QPalette::ButtonText));
    m_submit->setEnabled(r.canSubmit(running));
}

void ReviewSubmissionView::submit()
{
    // The check runs again at click time with the current loading state, since the model may have
    // changed after the button was enabled.
    if (!rules().canSubmit(m_viewModel && m_viewModel->status().isLoading()))
        return;
    runSubmission();
}

QCoro::Task<> ReviewSubmissionView::runSubmission()
{
    // A guarded copy of the model is taken before awaiting. If the model is destroyed during
    // preparation, the copy turns null and submitReview is skipped; after resuming, only this
    // local pointer is read.
    QPointer<ReviewViewModel> model = m_viewModel;
    if (m_prepare) {
        auto preparation = m_prepare();
        co_await preparation;
    }
    if (model)
        model->submitReview();
}

TemplateManagerSheetView *ReviewSubmissionView::templateManager() const
{
    // Returns the sheet opened by presentTemplateManager, if one is open.
    return m_templateManager.data();
}
