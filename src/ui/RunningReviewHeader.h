#pragma once

#include "look/LanguageTexts.h"

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

// The head of the results while a review runs: "正在审核 <file>…", how many of the six outputs are
// in, and Stop Review, which gives up the review and every request of it.
class RunningReviewHeader : public QWidget
{
    Q_OBJECT
public:
    explicit RunningReviewHeader(QWidget *parent = nullptr);

    void setReview(const QString &documentName, int done, int total);
    void retranslate();

Q_SIGNALS:
    void stopRequested();

private:
    LanguageTexts m_texts;
    QString m_documentName;
    int m_done = 0;
    int m_total = 0;
    QLabel *m_title;
    QProgressBar *m_progress;
    QLabel *m_count;
    QPushButton *m_stop;
};
