#pragma once

#include "core/Records.h"
#include "core/ReviewError.h"

#include <QList>
#include <QString>
#include <optional>

// The four steps of the submission wizard, in order.
enum class SubmissionStep { file = 0, position = 1, requirements = 2, confirm = 3 };

// How a step is drawn in the steps sidebar.
enum class StepVisualState { completed, current, available, locked };

namespace SubmissionSteps {
QList<SubmissionStep> all();
QString title(SubmissionStep step);
QString caption(SubmissionStep step);
QString symbol(SubmissionStep step);
} // namespace SubmissionSteps

// What the wizard's rules read of the review view model, taken at the moment a rule is asked.
struct WizardInputs {
    bool fileSelected = false;
    std::optional<QString> selectedFileName;
    std::optional<LoadedDocument> loadedDocument;
    bool isPreparingDocument = false;
    // Text recognition of a scanned PDF is running: the document is not settled yet.
    bool isRecognisingText = false;
    std::optional<ReviewError> preparationError;
    QString sanitizedReviewPosition;
    QString combinedAdditionalRequest;
};

// The wizard's decisions: which steps may be shown, when Next is enabled, how each step is drawn,
// where the active step has to go when the inputs change, and the confirm step's summaries.
// Plain code, driven by tests without any window.
class SubmissionRules
{
public:
    explicit SubmissionRules(WizardInputs inputs)
        : m_in(std::move(inputs))
    {}

    bool isDocumentReady() const;
    bool hasValidPosition() const;
    bool canAccess(SubmissionStep step) const;
    bool canAdvance(SubmissionStep from) const;
    bool isStepCompleted(SubmissionStep step, SubmissionStep activeStep) const;
    StepVisualState stepState(SubmissionStep step, SubmissionStep activeStep) const;
    // The step the wizard has to show instead of activeStep (activeStep itself when it may stay).
    SubmissionStep clampActiveStep(SubmissionStep activeStep) const;
    // The footer's submit button: ready inputs and no review running.
    bool canSubmit(bool reviewRunning) const;

    QString fileSummaryText() const;
    QString additionalSummaryText() const;
    QString positionSummaryText() const;
    // "类型：PDF · 字符数 12840" for a loaded document; empty when none is loaded.
    QString documentDetailText() const;

    // The step before and after (the first and last step stay where they are).
    static SubmissionStep previous(SubmissionStep step);
    static SubmissionStep next(SubmissionStep step);

private:
    WizardInputs m_in;
};
