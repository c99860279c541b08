#pragma once

#include "core/ReviewStatus.h"

#include <QWidget>

class AppState;
class QLabel;

// The coloured status card at the top of the submission wizard: a circle with the status icon
// beside the status title and message. Redraws its texts when the settings (and with them the
// interface language) change.
class ReviewStatusSummary : public QWidget
{
    Q_OBJECT
public:
    ReviewStatusSummary(AppState *appState, QWidget *parent = nullptr);

    void setStatus(const ReviewStatus &status);
    const ReviewStatus &status() const { return m_status; }
    QString title() const;
    QString message() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void refresh();

    ReviewStatus m_status;
    QColor m_colour;
    QString m_symbol;
    QLabel *m_icon;
    QLabel *m_title;
    QLabel *m_message;
};
