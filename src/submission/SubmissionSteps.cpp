/*
 * Supplies each step's title, caption and icon symbol name, and implements SubmissionRules over a
 * snapshot of WizardInputs. Two predicates carry most decisions: isDocumentReady (file chosen, no
 * parsing or text recognition running, no preparation error) and hasValidPosition (non-blank
 * stance). canAccess, canAdvance, stepState, clampActiveStep and canSubmit combine them
 * differently per step. The summary texts turn the same inputs into strings for the confirm step.
 * Steps are ordered by their integer values, and previous, next and the > comparisons rely on
 * that.
 */
#include "submission/SubmissionSteps.h"

#include "core/L.h"

using namespace Qt::StringLiterals;

namespace {

QString trimmed(const QString &text)
{
    return text.trimmed();
}

// Shared by documentDetailText, which uses it as is, and fileSummaryText, which trims it.
QString charactersText()
{
    return L::text(u" · 字符数 "_s, u" · Characters: "_s);
}

} // namespace

namespace SubmissionSteps {

// This order sets the order of the sidebar rows.
QList<SubmissionStep> all()
{
    return {SubmissionStep::file, SubmissionStep::position, SubmissionStep::requirements, SubmissionStep::confirm};
}

QString title(SubmissionStep step)
{
    switch (step) {
    case SubmissionStep::file:
        return L::text(u"1. 选择合同文件"_s, u"1. Select Contract File"_s);
    case SubmissionStep::position:
        return L::text(u"2. 确定审核立场"_s, u"2. Define Review Stance"_s);
    case SubmissionStep::requirements:
        return L::text(u"3. 补充审核要求"_s, u"3. Additional Requirements"_s);
    case SubmissionStep::confirm:
        return L::text(u"4. 确认并提交"_s, u"4. Confirm & Submit"_s);
    }
    return {};
}

QString caption(SubmissionStep step)
{
    switch (step) {
    case SubmissionStep::file:
        return L::text(u"支持 TXT / PDF / DOCX"_s, u"Supports TXT / PDF / DOCX"_s);
    case SubmissionStep::position:
        return L::text(u"描述你在合同中的角色"_s, u"Describe your role in the contract"_s);
    case SubmissionStep::requirements:
        return L::text(u"选填，记录特别关注点"_s, u"Optional, note special concerns"_s);
    case SubmissionStep::confirm:
        return L::text(u"核对信息后开始审核"_s, u"Review info before starting"_s);
    }
    return {};
}

QString symbol(SubmissionStep step)
{
    switch (step) {
    case SubmissionStep::file:
        return u"doc.on.doc"_s;
    case SubmissionStep::position:
        return u"person.text.rectangle"_s;
    case SubmissionStep::requirements:
        return u"list.bullet.rectangle"_s;
    case SubmissionStep::confirm:
        return u"checkmark.circle"_s;
    }
    return {};
}

} // namespace SubmissionSteps

bool SubmissionRules::isDocumentReady() const
{
    return m_in.fileSelected && !m_in.isPreparingDocument && !m_in.isRecognisingText && !m_in.preparationError;
}

bool SubmissionRules::hasValidPosition() const
{
    return !trimmed(m_in.sanitizedReviewPosition).isEmpty();
}

// Position and requirements open while the document is still being parsed or recognised; confirm
// needs a fully ready document and a stance.
bool SubmissionRules::canAccess(SubmissionStep step) const
{
    switch (step) {
    case SubmissionStep::file:
        return true;
    case SubmissionStep::position:
    case SubmissionStep::requirements:
        return m_in.fileSelected && !m_in.preparationError;
    case SubmissionStep::confirm:
        return isDocumentReady() && hasValidPosition();
    }
    return false;
}

// Leaving the file step is allowed while isPreparingDocument is still true, but not while text
// recognition runs.
bool SubmissionRules::canAdvance(SubmissionStep from) const
{
    switch (from) {
    case SubmissionStep::file:
        return m_in.fileSelected && !m_in.preparationError && !m_in.isRecognisingText;
    case SubmissionStep::position:
        return hasValidPosition();
    case SubmissionStep::requirements:
        return isDocumentReady() && hasValidPosition();
    case SubmissionStep::confirm:
        return false;
    }
    return false;
}

bool SubmissionRules::isStepCompleted(SubmissionStep step, SubmissionStep activeStep) const
{
    switch (step) {
    case SubmissionStep::file:
        return isDocumentReady();
    case SubmissionStep::position:
        return hasValidPosition();
    case SubmissionStep::requirements:
        // Once the user has moved past requirements, the optional step counts as done even when
        // left empty; before that it is done only with non-blank text.
        if (activeStep > SubmissionStep::requirements)
            return true;
        return !trimmed(m_in.combinedAdditionalRequest).isEmpty();
    case SubmissionStep::confirm:
        return false;
    }
    return false;
}

// The checks run in a fixed order: locked wins over current, and current wins over completed.
StepVisualState SubmissionRules::stepState(SubmissionStep step, SubmissionStep activeStep) const
{
    if (!canAccess(step))
        return StepVisualState::locked;
    if (step == activeStep)
        return StepVisualState::current;
    if (isStepCompleted(step, activeStep))
        return StepVisualState::completed;
    return StepVisualState::available;
}

// Traces: with no file or a preparation error, the result is file. With a file but a blank stance,
// an active requirements or confirm falls back to position. With a stance but a document still
// parsing, confirm falls back to requirements. With a ready document and a valid stance, any step
// stays.
SubmissionStep SubmissionRules::clampActiveStep(SubmissionStep activeStep) const
{
    if (!m_in.fileSelected || m_in.preparationError)
        return SubmissionStep::file;
    if (!hasValidPosition() && activeStep > SubmissionStep::position)
        return SubmissionStep::position;
    if (isDocumentReady() && hasValidPosition())
        return activeStep;
    if (activeStep == SubmissionStep::confirm)
        return hasValidPosition() ? SubmissionStep::requirements : SubmissionStep::position;
    return activeStep;
}

bool SubmissionRules::canSubmit(bool reviewRunning) const
{
    return isDocumentReady() && hasValidPosition() && !reviewRunning;
}

QString SubmissionRules::fileSummaryText() const
{
    // A preparation error takes precedence over every other state; an empty description falls back
    // to a generic "Parse failed".
    if (m_in.preparationError) {
        const QString description = m_in.preparationError->errorDescription();
        return description.isEmpty() ? L::text(u"解析失败"_s, u"Parse failed"_s) : description;
    }
    if (m_in.isPreparingDocument)
        return L::text(u"正在解析..."_s, u"Parsing..."_s);
    // A name with no loaded document and no parsing running shows the name alone.
    if (m_in.selectedFileName && !m_in.loadedDocument)
        return *m_in.selectedFileName;
    if (m_in.selectedFileName && m_in.loadedDocument) {
        // Trimming keeps the middle dot, giving e.g. "name | kind label | · Characters: 12840".
        return *m_in.selectedFileName + u" | "_s + DocumentKinds::label(m_in.loadedDocument->kind) + u" | "_s +
               charactersText().trimmed() + u' ' + QString::number(m_in.loadedDocument->characterCount);
    }
    return L::text(u"未选择"_s, u"Not selected"_s);
}

QString SubmissionRules::additionalSummaryText() const
{
    const QString text = trimmed(m_in.combinedAdditionalRequest);
    return text.isEmpty() ? L::text(u"未补充"_s, u"Not added"_s) : text;
}

QString SubmissionRules::positionSummaryText() const
{
    const QString text = trimmed(m_in.sanitizedReviewPosition);
    return text.isEmpty() ? L::text(u"未填写"_s, u"Not filled"_s) : text;
}

QString SubmissionRules::documentDetailText() const
{
    if (!m_in.loadedDocument)
        return {};
    // Yields "Type: " + kind label + " · Characters: " + count.
    return L::text(u"类型："_s, u"Type: "_s) + DocumentKinds::label(m_in.loadedDocument->kind) + charactersText() +
           QString::number(m_in.loadedDocument->characterCount);
}

// The arithmetic relies on the enumerators being consecutive from 0 to 3.
SubmissionStep SubmissionRules::previous(SubmissionStep step)
{
    return step == SubmissionStep::file ? step : SubmissionStep(int(step) - 1);
}

SubmissionStep SubmissionRules::next(SubmissionStep step)
{
    return step == SubmissionStep::confirm ? step : SubmissionStep(int(step) + 1);
}
