/*
 * Runs the four-step submission wizard (file, stance, extra requirements, confirm), with a
 * clickable step sidebar, one visible card at a time and a Previous / Next / Start Review footer.
 * All state lives in ReviewViewModel; each model signal leads to refresh(), which rebuilds a
 * SubmissionRules snapshot through rules() and sets every widget's text, visibility and enabled
 * state from it. The two text editors write into the model and are written back from it, with
 * m_syncingText stopping the echo. Template check boxes are rebuilt from AppState whenever its
 * templates change, and hovering a row shows that template's text in a preview box. Submitting
 * awaits the optional preparation callback, then asks the model to start the review.
 */
#include "ui/ReviewSubmissionView.h"
#include "settings/SheetStyle.h"

#include "appstate/AppState.h"
#include "core/L.h"
#include "ui/CardContainer.h"
#include "ui/IconLabel.h"
#include "ui/Icons.h"
#include "ui/ReviewStatusSummary.h"
#include "ui/StepsSidebar.h"
#include "ui/TemplateManagerSheetView.h"
#include "ui/TitledValueLabel.h"
#include "ui/UiStyle.h"
#include "workflow/ReviewViewModel.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QTextBlock>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Shared maximum width for both growing editors and the template chooser panel.
constexpr int fieldMaxWidth = 520;
// Dynamic property that holds the template's QUuid, set on each template row and on its check box;
// eventFilter reads it from rows and refresh() reads it from check boxes.
constexpr char templateIdProperty[] = "pactoraTemplateId";

QLabel *heading(const QString &text, QWidget *parent)
{
    QLabel *label = UiStyle::label(text, UiStyle::Text::title3, parent);
    label->setWordWrap(true);
    return label;
}

// Secondary caption with an info icon, used for the hint lines under each card.
IconLabel *note(const QString &text, QWidget *parent)
{
    auto *label = new IconLabel(u"info.circle"_s, text, parent);
    UiStyle::apply(label, UiStyle::Text::caption);
    label->setSecondary(true);
    label->setWordWrap(true);
    return label;
}

// Starts with empty text; refresh() fills in the error description, so only the icon is fixed
// here.
IconLabel *warning(const QString &symbol, QWidget *parent)
{
    auto *label = new IconLabel(symbol, QString(), parent);
    UiStyle::apply(label, UiStyle::Text::callout);
    label->setColour(SheetStyle::orange(), true);
    label->setWordWrap(true);
    return label;
}

// A small busy indicator with its text, 8 pixels apart.
QWidget *busyRow(const QString &text, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    // A QProgressBar whose minimum and maximum are both 0 shows Qt's busy animation instead of a
    // percentage.
    auto *spinner = new QProgressBar(row);
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedSize(60, 8);
    // The bar has no text of its own, so it takes the row's text as its accessible name.
    spinner->setAccessibleName(text);
    layout->addWidget(spinner);
    layout->addWidget(UiStyle::label(text, UiStyle::Text::callout, row, true));
    layout->addStretch(1);
    return row;
}

// A multi-line field that grows with its text from minLines to maxLines, then scrolls.
QPlainTextEdit *growingEditor(const QString &placeholder, int minLines, int maxLines, int minHeight, QWidget *parent)
{
    auto *editor = new QPlainTextEdit(parent);
    editor->setPlaceholderText(placeholder);
    editor->setAccessibleName(placeholder);
    editor->setTabChangesFocus(true);
    editor->setMaximumWidth(fieldMaxWidth);
    // Fixed vertical policy keeps the layout from overriding the height that fit sets.
    editor->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Counts visual lines: each text block adds its laid-out line count, or 1 when it has no
    // layout yet or reports 0. The count is clamped, then the frame on both sides and the document
    // margin top and bottom are added. Example with 3..6 lines, line spacing 17, frame 1, margin
    // 4: two blocks, one wrapped to 2 lines, give 3 lines, so 3*17 + 2 + 8 = 61 px. Past maxLines
    // the height stops growing and the editor scrolls.
    auto fit = [editor, minLines, maxLines, minHeight] {
        const int lineHeight = editor->fontMetrics().lineSpacing();
        int lines = 0;
        for (QTextBlock block = editor->document()->begin(); block.isValid(); block = block.next())
            lines += std::max(1, block.layout() ? block.layout()->lineCount() : 1);
        lines = std::clamp(lines, minLines, maxLines);
        const int frame = 2 * editor->frameWidth() + int(editor->document()->documentMargin() * 2);
        editor->setFixedHeight(std::max(minHeight, lines * lineHeight + frame));
    };
    // The editor is the context object, so the connection ends when the editor is destroyed.
    QObject::connect(editor->document(), &QTextDocument::contentsChanged, editor, fit);
    // Sizes the empty editor at once, before any text arrives.
    fit();
    return editor;
}

// Builds an icon, a bold title and a value label; the value label is returned through detail so
// the caller can update it later with setValue.
QWidget *summaryRow(const QString &title, const QString &symbol, TitledValueLabel **detail, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    auto *icon = new IconLabel(symbol, QString(), row);
    icon->setSecondary(true);
    icon->setIconSize(18);
    icon->setFixedWidth(20);
    layout->addWidget(icon, 0, Qt::AlignTop);
    auto *column = new QVBoxLayout;
    column->setSpacing(4);
    QLabel *titleLabel = UiStyle::label(title, UiStyle::Text::subheadline, row);
    QFont font = titleLabel->font();
    font.setWeight(QFont::DemiBold);
    titleLabel->setFont(font);
    column->addWidget(titleLabel);
    *detail = new TitledValueLabel(title, row);
    UiStyle::apply(*detail, UiStyle::Text::callout);
    (*detail)->setWordWrap(true);
    (*detail)->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(*detail);
    layout->addLayout(column, 1);
    return row;
}

// setPlainText replaces the whole document, resetting the caret and undo history and emitting
// textChanged, so it is skipped when the text already matches, as it does while the user is
// typing.
void setTextIfDifferent(QPlainTextEdit *editor, const QString &text)
{
    if (editor->toPlainText() != text)
        editor->setPlainText(text);
}

} // namespace

// Widgets are built first, then model signals are wired, then the editors and template rows are
// filled; refresh() returns early until the footer exists.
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
    // Shown only when the review has succeeded (see refresh); a click is re-emitted as
    // viewResultsRequested.
    m_viewResults = new QPushButton(Icons::icon(u"doc.text.magnifyingglass"_s),
                                    L::text(u"审核结果"_s, u"Review Results"_s), content);
    m_viewResults->setObjectName(u"viewResultsButton"_s);
    UiStyle::apply(m_viewResults, UiStyle::Text::callout);
    connect(m_viewResults, &QPushButton::clicked, this, &ReviewSubmissionView::viewResultsRequested);
    column->addWidget(m_viewResults, 0, Qt::AlignLeft);

    auto *row = new QHBoxLayout;
    row->setSpacing(24 - CardContainer::shadowMargin);
    m_sidebar = new StepsSidebar(content);
    // Rows for steps the rules do not allow are disabled in refresh(), and the click is checked
    // again here before switching.
    connect(m_sidebar, &StepsSidebar::stepClicked, this, [this](SubmissionStep step) {
        if (rules().canAccess(step))
            setActiveStep(step);
    });
    row->addWidget(m_sidebar, 0, Qt::AlignTop);
    auto *cards = new QVBoxLayout;
    cards->setContentsMargins(0, 0, 0, 0);
    // The cards must be appended in SubmissionStep order, because refresh() picks each step's card
    // with m_cards[int(step)]. Each builder returns a CardContainer, which the cast relies on.
    for (QWidget *card : {buildFileCard(), buildPositionCard(), buildRequirementsCard(), buildConfirmCard()}) {
        m_cards.append(static_cast<CardContainer *>(card));
        cards->addWidget(card);
    }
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
    setTabOrder(m_sidebar->row(SubmissionStep::confirm), m_position);

    if (m_viewModel) {
        ReviewViewModel *model = m_viewModel;
        // Picking a file moves the wizard on to the stance step; clearing it returns to the file
        // step.
        connect(model, &ReviewViewModel::selectedFileURLChanged, this, [this] {
            setActiveStep(m_viewModel->selectedFileURL() ? SubmissionStep::position : SubmissionStep::file);
        });
        // A parsing failure sends the user back to the file step, where the error and the Reselect
        // button are shown.
        connect(model, &ReviewViewModel::preparationErrorChanged, this, [this] {
            if (m_viewModel->preparationError())
                setActiveStep(SubmissionStep::file);
            refresh();
        });
        // While this view is writing its own editor's text into the model, m_syncingText is set
        // and the text is not written back. The step is clamped afterwards because the stance
        // affects which steps can be reached.
        connect(model, &ReviewViewModel::reviewPositionChanged, this, [this] {
            if (!m_syncingText)
                setTextIfDifferent(m_position, m_viewModel->reviewPosition());
            clampActiveStep();
        });
        // Starting or finishing parsing changes which steps are reachable, so the active step is
        // checked again.
        connect(model, &ReviewViewModel::isPreparingDocumentChanged, this, &ReviewSubmissionView::clampActiveStep);
        connect(model, &ReviewViewModel::additionalRequestChanged, this, [this] {
            if (!m_syncingText)
                setTextIfDifferent(m_additional, m_viewModel->additionalRequest());
            refresh();
        });
        for (auto signal : {&ReviewViewModel::statusChanged, &ReviewViewModel::selectedFileNameChanged,
                            &ReviewViewModel::loadedDocumentChanged, &ReviewViewModel::selectedTemplateIDsChanged,
                            &ReviewViewModel::appStateChanged})
            connect(model, signal, this, &ReviewSubmissionView::refresh);
        // Fills both editors from the model once; after this, changes arrive through the signals
        // above.
        setTextIfDifferent(m_position, model->reviewPosition());
        setTextIfDifferent(m_additional, model->additionalRequest());
    }
    // When the template list changes, the check boxes are rebuilt so they match it.
    if (m_appState)
        connect(m_appState, &AppState::templatesChanged, this, &ReviewSubmissionView::rebuildTemplateChooser);
    // rebuildTemplateChooser also ends with refresh(), so every widget is up to date before the
    // constructor's final refresh.
    rebuildTemplateChooser();
    refresh();
}

// Creates the file-state widgets side by side (chosen file with details, no file, parsing, error);
// refresh() decides which are visible.
QWidget *ReviewSubmissionView::buildFileCard()
{
    auto *card = new CardContainer(this);
    card->setObjectName(u"fileStepCard"_s);
    QVBoxLayout *items = card->contentLayout();
    items->setSpacing(16);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(4);
    titles->addWidget(heading(L::text(u"1. 选择合同文件"_s, u"1. Select Contract File"_s), card));
    QLabel *subtitle = UiStyle::label(L::text(u"支持 TXT、PDF、DOCX，解析完成后即可进入下一步。"_s,
                                              u"Supports TXT, PDF, DOCX. Proceed after parsing."_s),
                                      UiStyle::Text::callout, card, true);
    subtitle->setWordWrap(true);
    titles->addWidget(subtitle);
    items->addLayout(titles);

    auto *selected = new QVBoxLayout;
    selected->setSpacing(4);
    // Empty here; refresh() sets "Selected: " plus the file name.
    m_selectedFile = new IconLabel(u"checkmark.seal"_s, QString(), card);
    m_selectedFile->setObjectName(u"selectedFileLabel"_s);
    m_selectedFile->setWordWrap(true);
    UiStyle::apply(m_selectedFile, UiStyle::Text::callout);
    m_selectedFile->setColour(SheetStyle::green());
    selected->addWidget(m_selectedFile);
    m_documentDetail = UiStyle::label(QString(), UiStyle::Text::caption, card, true);
    m_documentDetail->setObjectName(u"documentDetailLabel"_s);
    selected->addWidget(m_documentDetail);
    items->addLayout(selected);
    m_noFile = new IconLabel(u"folder"_s, L::text(u"未选择文件"_s, u"No file selected"_s), card);
    m_noFile->setObjectName(u"noFileLabel"_s);
    UiStyle::apply(m_noFile, UiStyle::Text::callout);
    m_noFile->setSecondary(true);
    items->addWidget(m_noFile);
    m_fileParsing = busyRow(L::text(u"正在解析文件，请稍候..."_s, u"Parsing file, please wait..."_s), card);
    m_fileParsing->setObjectName(u"fileParsingRow"_s);
    items->addWidget(m_fileParsing);
    m_fileError = warning(u"exclamationmark.triangle.fill"_s, card);
    m_fileError->setObjectName(u"fileErrorLabel"_s);
    items->addWidget(m_fileError);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    auto *choose = new QPushButton(Icons::icon(u"square.and.arrow.down.on.square"_s, QPalette::ButtonText),
                                   L::text(u"选择文件"_s, u"Select File"_s), card);
    choose->setObjectName(u"selectFileButton"_s);
    UiStyle::apply(choose, UiStyle::Text::bodySemibold);
    choose->setDefault(true);
    connect(choose, &QPushButton::clicked, this, &ReviewSubmissionView::chooseFileRequested);
    // Shown only while a file URL is selected; it emits the same request as the main button.
    m_reselect = new QPushButton(L::text(u"重新选择"_s, u"Reselect"_s), card);
    m_reselect->setObjectName(u"reselectFileButton"_s);
    connect(m_reselect, &QPushButton::clicked, this, &ReviewSubmissionView::chooseFileRequested);
    buttons->addWidget(choose);
    buttons->addWidget(m_reselect);
    buttons->addStretch(1);
    items->addLayout(buttons);
    items->addWidget(note(L::text(u"若文件超出模型上下文，将在解析阶段提示。"_s,
                                  u"If file exceeds context, you'll be notified during parsing."_s),
                          card));
    return card;
}

QWidget *ReviewSubmissionView::buildPositionCard()
{
    auto *card = new CardContainer(this);
    card->setObjectName(u"positionStepCard"_s);
    QVBoxLayout *items = card->contentLayout();
    items->setSpacing(14);
    items->addWidget(heading(L::text(u"审核立场"_s, u"Review Stance"_s), card));
    m_position =
        growingEditor(L::text(u"例如: 作为甲方、乙方、法务顾问..."_s, u"e.g., As Party A, Party B, Legal Advisor..."_s),
                      3, 6, 0, card);
    m_position->setObjectName(u"reviewPositionField"_s);
    // The equality check skips writes that came from the model. The flag tells the model's
    // reviewPositionChanged handler not to push the same text back into this editor.
    connect(m_position, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_viewModel || m_viewModel->reviewPosition() == m_position->toPlainText())
            return;
        m_syncingText = true;
        m_viewModel->setReviewPosition(m_position->toPlainText());
        m_syncingText = false;
    });
    items->addWidget(m_position);
    items->addWidget(note(L::text(u"审核立场会作为提示词的一部分传递给所有子任务。"_s,
                                  u"Review stance will be included in all subtask prompts."_s),
                          card));
    return card;
}

QWidget *ReviewSubmissionView::buildRequirementsCard()
{
    auto *card = new CardContainer(this);
    card->setObjectName(u"requirementsStepCard"_s);
    QVBoxLayout *items = card->contentLayout();
    items->setSpacing(10);
    items->addWidget(heading(
        L::text(u"额外审核要求"_s, u"Additional Requirements"_s) + u' ' + L::text(u"(选填)"_s, u"(Optional)"_s), card));

    m_templateChooser = new RoundedPanel(10, 0.08, card);
    m_templateChooser->setObjectName(u"templateChooser"_s);
    m_templateChooser->setMaximumWidth(fieldMaxWidth);
    auto *chooser = new QVBoxLayout(m_templateChooser);
    chooser->setContentsMargins(8, 8, 8, 8);
    chooser->setSpacing(10);
    auto *chooserHeader = new QHBoxLayout;
    QLabel *chooserTitle =
        UiStyle::label(L::text(u"选择已保存的补充审核要求"_s, u"Choose saved additional requirements"_s),
                       UiStyle::Text::subheadline, m_templateChooser);
    QFont medium = chooserTitle->font();
    medium.setWeight(QFont::Medium);
    chooserTitle->setFont(medium);
    chooserHeader->addWidget(chooserTitle, 0, Qt::AlignBaseline);
    chooserHeader->addStretch(1);
    auto *manage = new QPushButton(L::text(u"管理模板"_s, u"Manage Templates"_s), m_templateChooser);
    manage->setObjectName(u"manageTemplatesButton"_s);
    manage->setFlat(true);
    manage->setCursor(Qt::PointingHandCursor);
    // Copies the palette's Link colour into ButtonText so the flat button looks like a link.
    QPalette link = manage->palette();
    link.setColor(QPalette::ButtonText, link.color(QPalette::Link));
    manage->setPalette(link);
    connect(manage, &QPushButton::clicked, this, &ReviewSubmissionView::presentTemplateManager);
    chooserHeader->addWidget(manage, 0, Qt::AlignBaseline);
    chooser->addLayout(chooserHeader);
    // Filled and cleared only by rebuildTemplateChooser.
    m_templateRows = new QVBoxLayout;
    m_templateRows->setSpacing(10);
    chooser->addLayout(m_templateRows);
    // Stays hidden until a template row is hovered; setHoveredTemplatePreview controls it.
    m_previewBox = new RoundedPanel(8, 0.04, m_templateChooser);
    m_previewBox->setObjectName(u"templatePreviewBox"_s);
    auto *preview = new QVBoxLayout(m_previewBox);
    preview->setContentsMargins(10, 10, 10, 10);
    preview->setSpacing(6);
    QLabel *previewTitle = UiStyle::label(L::text(u"预览"_s, u"Preview"_s), UiStyle::Text::caption, m_previewBox, true);
    QFont semibold = previewTitle->font();
    semibold.setWeight(QFont::DemiBold);
    previewTitle->setFont(semibold);
    preview->addWidget(previewTitle);
    m_previewText = UiStyle::label(QString(), UiStyle::Text::caption, m_previewBox);
    m_previewText->setObjectName(u"templatePreviewText"_s);
    m_previewText->setWordWrap(true);
    preview->addWidget(m_previewText);
    chooser->addWidget(m_previewBox);
    items->addWidget(m_templateChooser);

    // Grows from 5 to 10 lines and is never shorter than 150 px.
    m_additional = growingEditor(
        L::text(u"例如: 重点关注付款条款、违约责任..."_s, u"e.g., Focus on payment terms, breach liability..."_s), 5,
        10, 150, card);
    m_additional->setObjectName(u"additionalRequestField"_s);
    // Same echo guard as the stance editor, aimed at the model's additionalRequestChanged handler.
    connect(m_additional, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_viewModel || m_viewModel->additionalRequest() == m_additional->toPlainText())
            return;
        m_syncingText = true;
        m_viewModel->setAdditionalRequest(m_additional->toPlainText());
        m_syncingText = false;
    });
    items->addWidget(m_additional);
    items->addWidget(
        note(L::text(u"保留为空时，我们将按照默认工作流执行。"_s, u"If left empty, default workflow will be used."_s),
             card));
    return card;
}

QWidget *ReviewSubmissionView::buildConfirmCard()
{
    auto *card = new CardContainer(this);
    card->setObjectName(u"confirmStepCard"_s);
    QVBoxLayout *items = card->contentLayout();
    items->setSpacing(16);
    items->addWidget(heading(L::text(u"提交前确认"_s, u"Confirm Before Submit"_s), card));
    auto *rows = new QVBoxLayout;
    rows->setSpacing(12);
    // Each summaryRow call stores its value label in the matching member, so the object names
    // below can only be set after these calls.
    rows->addWidget(summaryRow(L::text(u"文件名称"_s, u"File Name"_s), u"doc"_s, &m_fileSummary, card));
    rows->addWidget(
        summaryRow(L::text(u"审核立场"_s, u"Review Stance"_s), u"person.text.rectangle"_s, &m_positionSummary, card));
    rows->addWidget(
        summaryRow(L::text(u"额外要求"_s, u"Additional Requirements"_s), u"list.bullet"_s, &m_additionalSummary, card));
    m_fileSummary->setObjectName(u"fileSummaryText"_s);
    m_positionSummary->setObjectName(u"positionSummaryText"_s);
    m_additionalSummary->setObjectName(u"additionalSummaryText"_s);
    items->addLayout(rows);
    // These rows repeat the file card's parsing and error states; refresh() drives both sets
    // together.
    m_confirmParsing =
        busyRow(L::text(u"正在解析文件，解析完成后可提交。"_s, u"Parsing file, submit after completion."_s), card);
    m_confirmParsing->setObjectName(u"confirmParsingRow"_s);
    items->addWidget(m_confirmParsing);
    m_confirmError = warning(u"exclamationmark.octagon.fill"_s, card);
    m_confirmError->setObjectName(u"confirmErrorLabel"_s);
    items->addWidget(m_confirmError);
    return card;
}

QWidget *ReviewSubmissionView::buildFooter()
{
    auto *footer = new QWidget(this);
    footer->setObjectName(u"wizardFooter"_s);
    auto *row = new QHBoxLayout(footer);
    row->setContentsMargins(24, 12, 24, 12);
    m_previous = new QPushButton(L::text(u"上一步"_s, u"Previous"_s), footer);
    m_previous->setObjectName(u"previousButton"_s);
    connect(m_previous, &QPushButton::clicked, this,
            [this] { setActiveStep(SubmissionRules::previous(m_activeStep)); });
    m_next = new QPushButton(L::text(u"下一步"_s, u"Next"_s), footer);
    m_next->setObjectName(u"nextButton"_s);
    // Next is also disabled by refresh() when canAdvance is false; the check is repeated at click
    // time.
    connect(m_next, &QPushButton::clicked, this, [this] {
        if (rules().canAdvance(m_activeStep))
            setActiveStep(SubmissionRules::next(m_activeStep));
    });
    // Text and icon are set in refresh(), depending on whether a review is running.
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

// takeAt(0) empties the layout one item at a time; deleting each row widget also deletes its check
// box and ends its toggled connection.
void ReviewSubmissionView::rebuildTemplateChooser()
{
    while (QLayoutItem *item = m_templateRows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QList<RequirementTemplate> templates = m_appState ? m_appState->templates() : QList<RequirementTemplate>();
    for (const RequirementTemplate &value : templates) {
        auto *row = new QWidget(m_templateChooser);
        row->setObjectName(u"templateRow"_s);
        // The row carries the id for hover lookup in eventFilter; the check box carries it too for
        // refresh().
        row->setProperty(templateIdProperty, value.id);
        // WA_Hover together with this view's event filter delivers Enter and Leave for the row.
        row->setAttribute(Qt::WA_Hover);
        row->installEventFilter(this);
        auto *layout = new QVBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(2);
        auto *check = new QCheckBox(value.name, row);
        check->setObjectName(u"templateCheck"_s);
        check->setProperty(templateIdProperty, value.id);
        UiStyle::apply(check, UiStyle::Text::bodyMedium);
        // Ticking only writes to the model; the check boxes' shown state comes back from
        // selectedTemplateIDs in refresh().
        connect(check, &QCheckBox::toggled, this, [this, id = value.id](bool on) {
            if (m_viewModel)
                m_viewModel->setTemplateSelected(id, on);
        });
        layout->addWidget(check);
        if (value.description && !value.description->isEmpty()) {
            QLabel *description = UiStyle::label(*value.description, UiStyle::Text::caption, row, true);
            description->setWordWrap(true);
            // Indents the description by the check box indicator width plus 6 px so it lines up
            // under the box's label.
            description->setContentsMargins(check->style()->pixelMetric(QStyle::PM_IndicatorWidth) + 6, 0, 0, 0);
            layout->addWidget(description);
        }
        m_templateRows->addWidget(row);
    }
    // With no templates the whole chooser is hidden.
    m_templateChooser->setVisible(!templates.isEmpty());
    // The row that was hovered may have just been deleted, so the preview is cleared.
    setHoveredTemplatePreview(std::nullopt);
    refresh();
}

// Enter on a row looks up its template by id and previews the trimmed content; Leave, a row
// without an id, or no AppState clears it. Blank content also clears the preview. The loop does
// not stop at a match, so with duplicate ids the last one wins. The event is always passed on.
bool ReviewSubmissionView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
        const QUuid id = watched->property(templateIdProperty).toUuid();
        if (event->type() == QEvent::Leave || id.isNull() || !m_appState) {
            setHoveredTemplatePreview(std::nullopt);
        } else {
            for (const RequirementTemplate &value : m_appState->templates()) {
                if (value.id == id) {
                    const QString text = value.content.trimmed();
                    setHoveredTemplatePreview(text.isEmpty() ? std::nullopt : std::optional<QString>(text));
                }
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// nullopt empties the text and hides the box; any value shows it, even an empty one.
void ReviewSubmissionView::setHoveredTemplatePreview(const std::optional<QString> &preview)
{
    m_hoveredPreview = preview;
    m_previewText->setText(preview.value_or(QString()));
    m_previewBox->setVisible(preview.has_value());
}

// An open sheet is only raised rather than duplicated; otherwise a new sheet is created that
// deletes itself when closed.
void ReviewSubmissionView::presentTemplateManager()
{
    if (m_templateManager) {
        m_templateManager->raise();
        return;
    }
    m_templateManager = new TemplateManagerSheetView(m_appState, this);
    m_templateManager->setAttribute(Qt::WA_DeleteOnClose);
    m_templateManager->open();
}

// Builds a new snapshot on every call, so it always reflects the model's current state. Without a
// model every input keeps its default value.
SubmissionRules ReviewSubmissionView::rules() const
{
    WizardInputs in;
    if (m_viewModel) {
        in.fileSelected = m_viewModel->selectedFileURL().has_value();
        in.selectedFileName = m_viewModel->selectedFileName();
        in.loadedDocument = m_viewModel->loadedDocument();
        in.isPreparingDocument = m_viewModel->isPreparingDocument();
        in.preparationError = m_viewModel->preparationError();
        in.sanitizedReviewPosition = m_viewModel->sanitizedReviewPosition();
        in.combinedAdditionalRequest = m_viewModel->combinedAdditionalRequest();
    }
    return SubmissionRules(std::move(in));
}

// Does not check the step; callers test canAccess or canAdvance first, or go through
// clampActiveStep.
void ReviewSubmissionView::setActiveStep(SubmissionStep step)
{
    m_activeStep = step;
    refresh();
}

// Replaces the active step with whatever SubmissionRules::clampActiveStep returns for it, so a
// step that cannot be reached any more is not left showing.
void ReviewSubmissionView::clampActiveStep()
{
    setActiveStep(rules().clampActiveStep(m_activeStep));
}

// Checks the active step again every time the view is shown.
void ReviewSubmissionView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    clampActiveStep();
}

// The one place that pushes model state into the widgets. It returns early until buildFooter has
// run, because the footer buttons are the last widgets created.
void ReviewSubmissionView::refresh()
{
    if (!m_submit)
        return;
    const SubmissionRules r = rules();
    // With no model, a default-built ReviewStatus stands in, and running then follows its
    // isLoading().
    const ReviewStatus status = m_viewModel ? m_viewModel->status() : ReviewStatus();
    const bool running = status.isLoading();

    m_statusCard->setStatus(status);
    m_viewResults->setVisible(status.kind() == ReviewStatus::Kind::success);

    for (SubmissionStep step : SubmissionSteps::all()) {
        StepRowButton *row = m_sidebar->row(step);
        row->setVisualState(r.stepState(step, m_activeStep));
        row->setEnabled(r.canAccess(step));
        // Relies on m_cards being in SubmissionStep order; exactly one card, the active one, is
        // shown.
        m_cards[int(step)]->setVisible(step == m_activeStep);
    }

    // File step.
    const std::optional<QString> fileName = m_viewModel ? m_viewModel->selectedFileName() : std::nullopt;
    m_selectedFile->setVisible(fileName.has_value());
    // The text is set even when the label is hidden, so it never holds a stale name.
    m_selectedFile->setText(L::text(u"已选择: "_s, u"Selected: "_s) + fileName.value_or(QString()));
    const QString detail = r.documentDetailText();
    // The detail line needs both a chosen file and some detail text.
    m_documentDetail->setVisible(fileName.has_value() && !detail.isEmpty());
    m_documentDetail->setText(detail);
    m_noFile->setVisible(!fileName.has_value());
    const bool preparing = m_viewModel && m_viewModel->isPreparingDocument();
    m_fileParsing->setVisible(preparing);
    m_confirmParsing->setVisible(preparing);
    const std::optional<ReviewError> error = m_viewModel ? m_viewModel->preparationError() : std::nullopt;
    m_fileError->setVisible(error.has_value());
    m_confirmError->setVisible(error.has_value());
    // When the error has no description, each card falls back to its own wording; the confirm card
    // tells the user to go back a step.
    if (error) {
        const QString description = error->errorDescription();
        m_fileError->setText(description.isEmpty()
                                 ? L::text(u"文件解析失败，请重新选择。"_s, u"File parsing failed, please reselect."_s)
                                 : description);
        m_confirmError->setText(description.isEmpty()
                                    ? L::text(u"文件解析失败，请返回上一步重新选择。"_s,
                                              u"Parsing failed, return to previous step to reselect."_s)
                                    : description);
    }
    m_reselect->setVisible(m_viewModel && m_viewModel->selectedFileURL().has_value());

    // Template check boxes follow the ticked set.
    if (m_viewModel) {
        // Check boxes are found by object name. The signal blocker keeps setChecked from emitting
        // toggled, which would otherwise write the same selection back into the model.
        for (QCheckBox *check : m_templateChooser->findChildren<QCheckBox *>(u"templateCheck"_s)) {
            const bool on = m_viewModel->selectedTemplateIDs().contains(check->property(templateIdProperty).toUuid());
            if (check->isChecked() != on) {
                const QSignalBlocker blocker(check);
                check->setChecked(on);
            }
        }
    }

    // Confirm step.
    m_fileSummary->setValue(r.fileSummaryText());
    m_positionSummary->setValue(r.positionSummaryText());
    m_additionalSummary->setValue(r.additionalSummaryText());

    // Footer.
    m_previous->setVisible(m_activeStep != SubmissionStep::file);
    const bool confirm = m_activeStep == SubmissionStep::confirm;
    m_next->setVisible(!confirm);
    m_next->setEnabled(r.canAdvance(m_activeStep));
    // Next or Start Review, whichever is visible, is the one marked as default.
    m_next->setDefault(!confirm);
    m_submit->setVisible(confirm);
    m_submit->setDefault(confirm);
    m_submit->setText(running ? L::text(u"正在提交..."_s, u"Submitting..."_s)
                              : L::text(u"开始审核"_s, u"Start Review"_s));
    m_submit->setIcon(Icons::icon(running ? u"hourglass"_s : u"paperplane.fill"_s, QPalette::ButtonText));
    // Submission is disabled while a review is running, and whenever the rules reject the current
    // inputs.
    m_submit->setEnabled(r.canSubmit(running));
}

// The rules are checked again with the current running state, since the click may come after
// refresh() last set the button. The returned task is not awaited here.
void ReviewSubmissionView::submit()
{
    if (!rules().canSubmit(m_viewModel && m_viewModel->status().isLoading()))
        return;
    runSubmission();
}

QCoro::Task<> ReviewSubmissionView::runSubmission()
{
    // Only locals are used after the co_await, because the view and the model may be destroyed
    // while preparation runs; the QPointer becomes null if the model goes away.
    QPointer<ReviewViewModel> model = m_viewModel;
    if (m_prepare) {
        // The preparation callback is optional; when set, its task is awaited in full before the
        // review is submitted.
        auto preparation = m_prepare();
        co_await preparation;
    }
    if (model)
        model->submitReview();
}

TemplateManagerSheetView *ReviewSubmissionView::templateManager() const
{
    return m_templateManager.data();
}
