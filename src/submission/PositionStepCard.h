#pragma once

#include "submission/WizardParts.h"

#include <QPointer>

class QPlainTextEdit;
class ReviewViewModel;

// Step 2: the review stance, kept in step with the review view model both ways.
class PositionStepCard : public StepCard
{
    Q_OBJECT
public:
    explicit PositionStepCard(ReviewViewModel *model, QWidget *parent = nullptr);

    QPlainTextEdit *field() const { return m_position; }

private:
    QPointer<ReviewViewModel> m_model;
    QPlainTextEdit *m_position = nullptr;
    bool m_syncing = false;
};
