/*
 * Builds the third step: a chooser of the saved requirement templates from AppState, a preview box
 * for the row under the pointer, and a free-text editor for extra requirements. Each template is a
 * check box with an optional description. Ticking a box calls setTemplateSelected on the model,
 * and refresh copies the model's selected IDs back onto the boxes. The editor syncs with
 * additionalRequest the same way the stance step does, guarded by m_syncing. The rows are rebuilt
 * from scratch on every templatesChanged, and the card filters their Enter and Leave events to
 * drive the preview.
 */
#include "submission/RequirementsStepCard.h"

#include "appstate/AppState.h"
#include "look/IconLabel.h"
#include "look/UiStyle.h"
#include "workflow/ReviewViewModel.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace WizardParts;

namespace {

// Dynamic property holding a template's UUID. It is set on both the row and its check box: the
// event filter reads it from the row, and refresh reads it from the box.
constexpr char templateIdProperty[] = "pactoraTemplateId";

} // namespace

RequirementsStepCard::RequirementsStepCard(AppState *appState, ReviewViewModel *model, QWidget *parent)
    : StepCard(parent)
    , m_appState(appState)
    , m_model(model)
{
    setObjectName(u"requirementsStepCard"_s);
    QVBoxLayout *items = contentLayout();
    items->setSpacing(10);
    QLabel *title = UiStyle::label(QString(), UiStyle::Text::title3, this);
    title->setWordWrap(true);
    // A bound lambda is used rather than a fixed pair because the title joins two translated
    // pieces; rerunning the lambda on retranslate rebuilds both.
    m_texts.bind(title, [title] {
        title->setText(L::text(u"额外审核要求"_s, u"Additional Requirements"_s) + u' ' +
                       L::text(u"(选填)"_s, u"(Optional)"_s));
    });
    items->addWidget(title);

    m_templateChooser = new RoundedPanel(10, 0.08, this);
    m_templateChooser->setObjectName(u"templateChooser"_s);
    m_templateChooser->setMaximumWidth(fieldMaxWidth);
    auto *chooser = new QVBoxLayout(m_templateChooser);
    chooser->setContentsMargins(8, 8, 8, 8);
    chooser->setSpacing(10);
    auto *chooserHeader = new QHBoxLayout;
    QLabel *chooserTitle = UiStyle::label(QString(), UiStyle::Text::subheadline, m_templateChooser);
    m_texts.text(chooserTitle, {u"选择已保存的补充审核要求"_s, u"Choose saved additional requirements"_s});
    QFont medium = chooserTitle->font();
    medium.setWeight(QFont::Medium);
    chooserTitle->setFont(medium);
    chooserHeader->addWidget(chooserTitle, 0, Qt::AlignBaseline);
    chooserHeader->addStretch(1);
    auto *manage = m_texts.text(new QPushButton(m_templateChooser), {u"管理模板"_s, u"Manage Templates"_s});
    manage->setObjectName(u"manageTemplatesButton"_s);
    manage->setFlat(true);
    manage->setCursor(Qt::PointingHandCursor);
    QPalette link = manage->palette();
    // The flat button takes the palette's link colour for its text.
    link.setColor(QPalette::ButtonText, link.color(QPalette::Link));
    manage->setPalette(link);
    connect(manage, &QPushButton::clicked, this, &RequirementsStepCard::manageTemplatesRequested);
    chooserHeader->addWidget(manage, 0, Qt::AlignBaseline);
    chooser->addLayout(chooserHeader);
    m_templateRows = new QVBoxLayout;
    m_templateRows->setSpacing(10);
    chooser->addLayout(m_templateRows);
    m_previewBox = new RoundedPanel(8, 0.04, m_templateChooser);
    m_previewBox->setObjectName(u"templatePreviewBox"_s);
    auto *preview = new QVBoxLayout(m_previewBox);
    preview->setContentsMargins(10, 10, 10, 10);
    preview->setSpacing(6);
    QLabel *previewTitle = UiStyle::label(QString(), UiStyle::Text::caption, m_previewBox, true);
    m_texts.text(previewTitle, {u"预览"_s, u"Preview"_s});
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

    m_additional = growingEditor(
        m_texts, {u"例如: 重点关注付款条款、违约责任..."_s, u"e.g., Focus on payment terms, breach liability..."_s}, 5,
        10, 150, this);
    m_additional->setObjectName(u"additionalRequestField"_s);
    // Same guard as the stance field: nothing is written when the text is unchanged, and m_syncing
    // keeps the model's change signal from writing back into the editor during the update.
    connect(m_additional, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_model || m_model->additionalRequest() == m_additional->toPlainText())
            return;
        m_syncing = true;
        m_model->setAdditionalRequest(m_additional->toPlainText());
        m_syncing = false;
    });
    items->addWidget(m_additional);
    items->addWidget(
        note(m_texts, {u"保留为空时，我们将按照默认工作流执行。"_s, u"If left empty, default workflow will be used."_s},
             this));

    if (m_model) {
        connect(m_model, &ReviewViewModel::additionalRequestChanged, this, [this] {
            if (!m_syncing)
                setTextIfDifferent(m_additional, m_model->additionalRequest());
        });
        // Selections changed through the model, not only through these boxes, are mirrored onto
        // the boxes.
        connect(m_model, &ReviewViewModel::selectedTemplateIDsChanged, this, &RequirementsStepCard::refresh);
        setTextIfDifferent(m_additional, m_model->additionalRequest());
    }
    if (m_appState)
        connect(m_appState, &AppState::templatesChanged, this, &RequirementsStepCard::rebuildTemplateChooser);
    rebuildTemplateChooser();
}

void RequirementsStepCard::rebuildTemplateChooser()
{
    // Each row widget is deleted together with its layout item, and the connections of its check
    // box go with it.
    while (QLayoutItem *item = m_templateRows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QList<RequirementTemplate> templates = m_appState ? m_appState->templates() : QList<RequirementTemplate>();
    for (const RequirementTemplate &value : templates) {
        auto *row = new QWidget(m_templateChooser);
        row->setObjectName(u"templateRow"_s);
        row->setProperty(templateIdProperty, value.id);
        row->setAttribute(Qt::WA_Hover);
        // The card filters this row's events; Enter and Leave on the row set and clear the preview
        // using the row's ID.
        row->installEventFilter(this);
        auto *layout = new QVBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(2);
        auto *check = new QCheckBox(value.name, row);
        check->setObjectName(u"templateCheck"_s);
        check->setProperty(templateIdProperty, value.id);
        UiStyle::apply(check, UiStyle::Text::bodyMedium);
        // Each box reports its own template ID to the model. The signal blocker in refresh keeps
        // this handler from firing when the model is the source of the change.
        connect(check, &QCheckBox::toggled, this, [this, id = value.id](bool on) {
            if (m_model)
                m_model->setTemplateSelected(id, on);
        });
        layout->addWidget(check);
        if (value.description && !value.description->isEmpty()) {
            QLabel *description = UiStyle::label(*value.description, UiStyle::Text::caption, row, true);
            description->setWordWrap(true);
            // Indents the description by the check indicator's width plus 6 pixels, which moves it
            // past the indicator toward the box's text.
            description->setContentsMargins(check->style()->pixelMetric(QStyle::PM_IndicatorWidth) + 6, 0, 0, 0);
            layout->addWidget(description);
        }
        m_templateRows->addWidget(row);
    }
    m_templateChooser->setVisible(!templates.isEmpty());
    // The rows have just been replaced, so any preview from a former row under the pointer is
    // cleared.
    setHoveredTemplatePreview(std::nullopt);
    refresh();
}

void RequirementsStepCard::refresh()
{
    if (!m_model)
        return;
    for (QCheckBox *check : m_templateChooser->findChildren<QCheckBox *>(u"templateCheck"_s)) {
        // A box is ticked exactly when its ID is in the model's selected set. Only boxes that
        // differ are touched, and their signals are blocked so toggled does not call
        // setTemplateSelected again.
        const bool on = m_model->selectedTemplateIDs().contains(check->property(templateIdProperty).toUuid());
        if (check->isChecked() != on) {
            const QSignalBlocker blocker(check);
            check->setChecked(on);
        }
    }
}

bool RequirementsStepCard::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
        const QUuid id = watched->property(templateIdProperty).toUuid();
        // Leave always clears the preview. So does an object without the ID property, whose toUuid
        // is null, and a missing AppState.
        if (event->type() == QEvent::Leave || id.isNull() || !m_appState) {
            setHoveredTemplatePreview(std::nullopt);
        } else {
            for (const RequirementTemplate &value : m_appState->templates()) {
                if (value.id == id) {
                    // Content that is empty after trimming gives nullopt, so the box hides rather
                    // than showing a blank preview.
                    const QString text = value.content.trimmed();
                    setHoveredTemplatePreview(text.isEmpty() ? std::nullopt : std::optional<QString>(text));
                }
            }
        }
    }
    // Events are passed on and never consumed, so the rows keep their normal handling.
    return StepCard::eventFilter(watched, event);
}

void RequirementsStepCard::setHoveredTemplatePreview(const std::optional<QString> &preview)
{
    // The stored value, the label text and the box's visibility change together; nullopt hides the
    // box.
    m_hoveredPreview = preview;
    m_previewText->setText(preview.value_or(QString()));
    m_previewBox->setVisible(preview.has_value());
}
