#pragma once

#include "submission/SubmissionSteps.h"

#include <QAbstractButton>
#include <QMap>
#include <QWidget>

// One row of the steps sidebar: a 32-pixel circle filled by the step's state with the step icon
// (a check mark once completed), beside the step title and caption. Locked rows are drawn faded.
class StepRowButton : public QAbstractButton
{
    Q_OBJECT
public:
    StepRowButton(SubmissionStep step, QWidget *parent = nullptr);

    SubmissionStep step() const { return m_step; }
    StepVisualState visualState() const { return m_state; }
    void setVisualState(StepVisualState state);
    // 0.45 when locked, 1 otherwise.
    qreal drawnOpacity() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    int textColumnWidth() const;
    void retranslate();

    SubmissionStep m_step;
    StepVisualState m_state = StepVisualState::locked;
};

// The column of the four step rows on a rounded panel.
class StepsSidebar : public QWidget
{
    Q_OBJECT
public:
    explicit StepsSidebar(QWidget *parent = nullptr);

    StepRowButton *row(SubmissionStep step) const { return m_rows.value(step); }

Q_SIGNALS:
    void stepClicked(SubmissionStep step);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QMap<SubmissionStep, StepRowButton *> m_rows;
};
