#pragma once

#include "look/LanguageTexts.h"
#include "workflow/ResultTabs.h"

#include <QList>

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

// The head of the results while a review runs: "正在审核 <file>…", how many of the six outputs are
// in, and Stop Review, which gives up the review and every request of it. A stage that failed is
// named here, with its retry beside it ("基础审核失败" · 重试此阶段; "2 个阶段失败" · 全部重试), so
// nobody has to find the small mark on its segment.
class RunningReviewHeader : public QWidget
{
    Q_OBJECT
public:
    explicit RunningReviewHeader(QWidget *parent = nullptr);

    // queued: stages waiting for a request slot.
    void setReview(const QString &documentName, int done, int total, const QList<ResultTab> &failed = {},
                   int queued = 0);
    void retranslate();

Q_SIGNALS:
    void stopRequested();
    // Send every failed stage again.
    void retryFailedRequested();

private:
    LanguageTexts m_texts;
    QString m_documentName;
    int m_done = 0;
    int m_total = 0;
    int m_queued = 0;
    QList<ResultTab> m_failed;
    QLabel *m_title;
    QProgressBar *m_progress;
    QLabel *m_count;
    QPushButton *m_stop;
    QWidget *m_failedRow;
    QLabel *m_failedText;
    QPushButton *m_retryFailed;
};
