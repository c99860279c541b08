#pragma once

#include "submission/WizardParts.h"

class IconLabel;
class ReviewViewModel;
class SubmissionRules;
class TitledValueLabel;

// Step 4: what will be sent (file, stance, requirements), each value readable with its title.
class ConfirmStepCard : public StepCard
{
    Q_OBJECT
public:
    explicit ConfirmStepCard(QWidget *parent = nullptr);

    void refresh(const ReviewViewModel *model, const SubmissionRules &rules);

private:
    TitledValueLabel *m_fileSummary = nullptr;
    TitledValueLabel *m_positionSummary = nullptr;
    TitledValueLabel *m_additionalSummary = nullptr;
    QWidget *m_parsing = nullptr;
    IconLabel *m_error = nullptr;
    IconLabel *m_recognitionNotice = nullptr;
    IconLabel *m_destination = nullptr;
};
