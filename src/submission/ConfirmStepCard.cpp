/*
 * The wizard's confirmation card. It summarises the file, the review stance and the additional
 * requirements, and shows a busy row while the file is parsed, the preparation error, a
 * recognition notice and where the contract will be sent. The constructor builds every widget
 * once. refresh is then called with the current review model and submission rules and shows, hides
 * or fills each part. A null model is accepted and hides the parsing row, the error and the
 * destination.
 */
#include "submission/ConfirmStepCard.h"

#include "appstate/AppState.h"
#include "engine/ServiceDestination.h"
#include "look/IconLabel.h"
#include "look/UiStyle.h"
#include "submission/RecognitionPanel.h"
#include "submission/SubmissionSteps.h"
#include "submission/TitledValueLabel.h"
#include "workflow/ReviewViewModel.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace WizardParts;

ConfirmStepCard::ConfirmStepCard(QWidget *parent)
    : StepCard(parent)
{
    setObjectName(u"confirmStepCard"_s);
    QVBoxLayout *items = contentLayout();
    items->setSpacing(16);
    items->addWidget(heading(m_texts, {u"提交前确认"_s, u"Confirm Before Submit"_s}, this));
    auto *rows = new QVBoxLayout;
    rows->setSpacing(12);
    // summaryRow stores the value label it creates through the given pointer, so the summary
    // members are usable only after these calls.
    rows->addWidget(summaryRow(m_texts, {u"文件名称"_s, u"File Name"_s}, u"doc"_s, &m_fileSummary, this));
    rows->addWidget(
        summaryRow(m_texts, {u"审核立场"_s, u"Review Stance"_s}, u"person.text.rectangle"_s, &m_positionSummary, this));
    rows->addWidget(summaryRow(m_texts, {u"额外要求"_s, u"Additional Requirements"_s}, u"list.bullet"_s,
                               &m_additionalSummary, this));
    // The object names are set after the rows are built, since the members are filled only then.
    m_fileSummary->setObjectName(u"fileSummaryText"_s);
    m_positionSummary->setObjectName(u"positionSummaryText"_s);
    m_additionalSummary->setObjectName(u"additionalSummaryText"_s);
    items->addLayout(rows);
    m_parsing =
        busyRow(m_texts, {u"正在解析文件，解析完成后可提交。"_s, u"Parsing file, submit after completion."_s}, this);
    m_parsing->setObjectName(u"confirmParsingRow"_s);
    items->addWidget(m_parsing);
    m_error = warning(u"exclamationmark.octagon.fill"_s, this);
    m_error->setObjectName(u"confirmErrorLabel"_s);
    items->addWidget(m_error);
    m_recognitionNotice = warning(u"info.circle"_s, this);
    m_recognitionNotice->setObjectName(u"confirmRecognitionNotice"_s);
    items->addWidget(m_recognitionNotice);
    // Where the contract goes when it is submitted.
    m_destination = new IconLabel(QString(), QString(), this);
    m_destination->setObjectName(u"confirmDestinationLabel"_s);
    m_destination->setWordWrap(true);
    items->addWidget(m_destination);
}

void ConfirmStepCard::refresh(const ReviewViewModel *model, const SubmissionRules &rules)
{
    // Without a model, nothing is being prepared, so the parsing row stays hidden.
    m_parsing->setVisible(model && model->isPreparingDocument());
    const std::optional<ReviewError> error = model ? model->preparationError() : std::nullopt;
    m_error->setVisible(error.has_value());
    if (error) {
        const QString description = error->errorDescription();
        // An error with an empty description still shows a message, telling the user to go back
        // and choose the file again.
        m_error->setText(description.isEmpty() ? L::text(u"文件解析失败，请返回上一步重新选择。"_s,
                                                         u"Parsing failed, return to previous step to reselect."_s)
                                               : description);
    }
    const QString notice = RecognitionPanel::noticeText(model);
    // The text is set even when empty, so an old notice never lingers behind a hidden label.
    m_recognitionNotice->setVisible(!notice.isEmpty());
    m_recognitionNotice->setText(notice);
    const AppState *state = model ? model->appState() : nullptr;
    m_destination->setVisible(state);
    if (state) {
        // The destination follows the stored settings' base URL, so edits not yet saved in the
        // settings sheet do not change it until they are saved.
        const ServiceDestination::Destination destination = ServiceDestination::of(state->settings().provider.baseURL);
        m_destination->setSymbol(ServiceDestination::symbol(destination.kind));
        m_destination->setText(ServiceDestination::text(destination));
    }
    // The summaries come from the rules alone and are filled even without a model.
    m_fileSummary->setValue(rules.fileSummaryText());
    m_positionSummary->setValue(rules.positionSummaryText());
    m_additionalSummary->setValue(rules.additionalSummaryText());
}
