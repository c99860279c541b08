/*
 * Builds and fills the header shown above the results while a review runs: a title naming the
 * document, a progress bar with a done count, a Stop button, and a row that appears only when
 * stages have failed, with its own retry button. setReview stores the document name, counts and
 * failed tabs, then calls retranslate, which writes every text from those stored values. A
 * language change and a new count therefore take the same path. Both buttons only forward their
 * clicks as stopRequested and retryFailedRequested, and the owner decides what stopping or
 * retrying does.
 */
#include "results/RunningReviewHeader.h"

#include "look/Icons.h"
#include "look/UiStyle.h"
#include "results/StageTexts.h"
#include "workflow/StatusTexts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Each label and button is parented to this header or to m_failedRow, so Qt deletes them with the
// header, and hiding m_failedRow also hides the failure text and its retry button.
RunningReviewHeader::RunningReviewHeader(QWidget *parent)
    : QWidget(parent)
    , m_title(UiStyle::label(QString(), UiStyle::Text::title3, this))
    , m_progress(new QProgressBar(this))
    , m_count(UiStyle::label(QString(), UiStyle::Text::caption, this, true))
    , m_stop(new QPushButton(this))
    , m_failedRow(new QWidget(this))
    , m_failedText(UiStyle::label(QString(), UiStyle::Text::headline, m_failedRow))
    , m_retryFailed(new QPushButton(m_failedRow))
{
    setObjectName(u"runningReviewHeader"_s);
    m_title->setObjectName(u"resultsLoadingLabel"_s);
    m_title->setWordWrap(true);
    m_progress->setObjectName(u"reviewProgressBar"_s);
    m_progress->setTextVisible(false);
    m_progress->setMaximumWidth(260);
    m_count->setObjectName(u"reviewProgressCount"_s);
    m_stop->setObjectName(u"stopReviewButton"_s);
    m_stop->setIcon(Icons::icon(u"stop.fill"_s));
    // Signal-to-signal connection: a click is re-emitted as stopRequested with no handling of its
    // own here.
    connect(m_stop, &QPushButton::clicked, this, &RunningReviewHeader::stopRequested);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto *top = new QHBoxLayout;
    top->addWidget(m_title, 1);
    top->addWidget(m_stop, 0, Qt::AlignTop);
    column->addLayout(top);
    // This description label is handed to m_texts with both of its texts and kept by no member, so
    // m_texts.retranslate inside retranslate is what updates it.
    column->addWidget(m_texts.text(UiStyle::label(QString(), UiStyle::Text::callout, this, true),
                                   {u"请稍候，模型正在按工作流生成流程图、概要与风险表。"_s,
                                    u"Please wait, model is generating flowchart, overview and risk tables."_s}));
    auto *progressRow = new QHBoxLayout;
    progressRow->setSpacing(10);
    progressRow->addWidget(m_progress, 1);
    progressRow->addWidget(m_count);
    progressRow->addStretch(1);
    column->addLayout(progressRow);

    m_failedRow->setObjectName(u"failedStagesRow"_s);
    m_failedText->setObjectName(u"failedStagesText"_s);
    UiStyle::setTextColour(m_failedText, UiStyle::orange());
    m_retryFailed->setObjectName(u"retryFailedStagesButton"_s);
    m_retryFailed->setIcon(Icons::icon(u"arrow.clockwise"_s));
    connect(m_retryFailed, &QPushButton::clicked, this, &RunningReviewHeader::retryFailedRequested);
    auto *failedLayout = new QHBoxLayout(m_failedRow);
    failedLayout->setContentsMargins(0, 0, 0, 0);
    failedLayout->setSpacing(10);
    auto *warning = new QLabel(m_failedRow);
    warning->setPixmap(Icons::icon(u"exclamationmark.triangle.fill"_s, UiStyle::orange()).pixmap(16, 16));
    failedLayout->addWidget(warning);
    failedLayout->addWidget(m_failedText);
    failedLayout->addWidget(m_retryFailed);
    failedLayout->addStretch(1);
    // Stays hidden until retranslate receives a non-empty failed list.
    m_failedRow->hide();
    column->addWidget(m_failedRow);
    // The Stop button's texts are bound to m_texts and re-read on each retranslate; the accessible
    // name and description copy the text and tooltip, so they must be set after those two.
    m_texts.bind(m_stop, [this] {
        m_stop->setText(L::text(u"停止审核"_s, u"Stop Review"_s));
        m_stop->setToolTip(L::text(u"放弃本次审核并取消所有请求"_s, u"Give up this review and cancel every request"_s));
        m_stop->setAccessibleName(m_stop->text());
        m_stop->setAccessibleDescription(m_stop->toolTip());
    });
}

// Stores the state before drawing it, so a later retranslate redraws the same numbers. Example:
// done 2, total 6, queued 1 and no failed tabs give a bar at 2 of 6, a count that mentions one
// queued stage, and no failed row.
void RunningReviewHeader::setReview(const QString &documentName, int done, int total, const QList<ResultTab> &failed,
                                    int queued)
{
    m_documentName = documentName;
    m_done = done;
    m_total = total;
    m_queued = queued;
    m_failed = failed;
    retranslate();
}

void RunningReviewHeader::retranslate()
{
    m_texts.retranslate();
    m_title->setText(StatusTexts::loadingLabel(m_documentName));
    // A progress bar draws a new value at once, and in a window that holds web pages every drawing
    // composes the whole window: the value is drawn with the next frame instead, with whatever
    // else changed meanwhile.
    m_progress->setUpdatesEnabled(false);
    // The range is set before the value, so the new done count is judged against the new total and
    // not against the old one.
    m_progress->setRange(0, m_total);
    m_progress->setValue(m_done);
    m_progress->setUpdatesEnabled(true);
    m_count->setText(StageTexts::doneCount(m_done, m_total, m_queued));
    m_progress->setAccessibleName(L::text(u"审核进度"_s, u"Review progress"_s));
    m_progress->setAccessibleDescription(m_count->text());
    // With no failed tabs the headline is empty and the row is hidden below. One failed tab is
    // named, several are counted, and the retry label switches from one stage to all of them.
    m_failedText->setText(StageTexts::failedHeadline(m_failed));
    m_failedText->setAccessibleName(m_failedText->text());
    m_retryFailed->setText(StageTexts::retryFailedLabel(m_failed));
    m_retryFailed->setAccessibleName(m_retryFailed->text());
    // The retry button's description is the failure headline, so a screen reader says what will be
    // retried.
    m_retryFailed->setAccessibleDescription(m_failedText->text());
    m_failedRow->setVisible(!m_failed.isEmpty());
}
