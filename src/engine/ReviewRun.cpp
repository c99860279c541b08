/*
 * Drives one contract review as a small state machine over one progress record per stage. start()
 * hands the parallel stages to send(), which either launches a request through sendNow() or queues
 * it while requestsAtOnce requests are running. Each request runs in the sendAndTake() coroutine,
 * which streams pieces into takePiece() and passes the final answer or exception to take(). take()
 * records the outcome, starts the next queued stage, and sends the summary once every parallel
 * stage is done; the summary's answer completes the run. Every emit is followed by a QPointer
 * check because a receiver may delete the run, and one cancellation source shared by all requests
 * silences them after cancel, a review-ending failure or destruction.
 */
#include "engine/ReviewRun.h"

#include <QPointer>
#include <QUuid>

#include <algorithm>

using namespace Qt::StringLiterals;
using Stage = ReviewPipeline::Stage;

// The summary is never in this list, so only take() sends it, after these stages are done; without
// a playbook this gives five stages, with one it gives six.
QList<Stage> ReviewRun::parallelStages() const
{
    QList<Stage> stages = {Stage::flowchart, Stage::contractOverview, Stage::foundationAudit, Stage::businessAudit,
                           Stage::legalAudit};
    if (m_request.playbook)
        stages.append(Stage::playbookCheck);
    return stages;
}

std::chrono::milliseconds StageProgress::elapsed(Clock::time_point now) const
{
    // A queued stage may still hold a startedAt from an earlier attempt, so it reports zero rather
    // than an age measured from that attempt.
    if (state == State::waiting || state == State::queued)
        return std::chrono::milliseconds(0);
    // A finished attempt measures to endedAt, so the value stops growing once the stage is done or
    // failed.
    const Clock::time_point end = state == State::running ? now : endedAt;
    return std::chrono::duration_cast<std::chrono::milliseconds>(end - startedAt);
}

ReviewRun::ReviewRun(ReviewPipeline::SendStage send, const PromptTemplates &prompts, ReviewRequest request,
                     QObject *parent)
    : QObject(parent)
    , m_send(std::move(send))
    , m_prompts(prompts)
    , m_request(std::move(request))
    , m_stance(m_request.position.trimmed())
    , m_contractForModel(
          m_prompts.contractForModel(m_request.document.text, m_request.document.textRecognised, m_request.language))
{
    // The check runs on the trimmed copy, so a position of only spaces throws as well.
    if (m_stance.isEmpty())
        throw ReviewError::missingReviewPosition();
}

ReviewRun::~ReviewRun()
{
    // Requests still in flight end as cancellations and find nothing to report to.
    m_cancellation.cancel();
}

void ReviewRun::start()
{
    // start() runs only once; a second call, or a call after cancel(), does nothing.
    if (m_outcome != Outcome::notStarted)
        return;
    m_outcome = Outcome::running;
    // A stage may fail, and the run end, before the last one has been sent (an address that does
    // not parse fails every stage at once), and a receiver may delete the run meanwhile.
    const QPointer<ReviewRun> self(this);
    for (Stage stage : parallelStages()) {
        // A send can fail synchronously and end or delete the run, so both are checked before each
        // further stage goes out.
        if (!self || m_outcome != Outcome::running)
            return;
        send(stage);
    }
}

bool ReviewRun::retry(Stage stage)
{
    // Any failed stage may be retried, the summary included, but only while the run is still
    // running.
    if (m_outcome != Outcome::running || progress(stage).state != StageProgress::State::failed)
        return false;
    send(stage);
    return true;
}

void ReviewRun::cancel()
{
    if (m_outcome == Outcome::running || m_outcome == Outcome::notStarted)
        m_outcome = Outcome::cancelled;
    m_cancellation.cancel();
}

void ReviewRun::send(Stage stage)
{
    // Queued stages are not counted; only running ones hold a slot.
    const auto inFlight = std::count_if(m_stages.begin(), m_stages.end(), [](const StageProgress &progress) {
        return progress.state == StageProgress::State::running;
    });
    // std::max keeps at least one request going when requestsAtOnce is zero or negative. For
    // example, with requestsAtOnce 2 and six stages, flowchart and overview go out and the other
    // four queue in list order.
    if (inFlight < std::max(1, m_request.requestsAtOnce)) {
        sendNow(stage);
        return;
    }
    StageProgress &progress = m_stages[std::size_t(stage)];
    progress.state = StageProgress::State::queued;
    progress.error.reset();
    m_queue.append(stage);
    Q_EMIT stageChanged(stage);
}

void ReviewRun::sendQueued()
{
    if (m_outcome != Outcome::running || m_queue.isEmpty())
        return;
    // One request has ended, so exactly one queued stage starts, in first-in first-out order.
    sendNow(m_queue.takeFirst());
}

void ReviewRun::sendNow(Stage stage)
{
    StageProgress &progress = m_stages[std::size_t(stage)];
    progress.state = StageProgress::State::running;
    progress.error.reset();
    // Pieces from an earlier attempt are dropped so that a retry streams from empty; attempts
    // counts retries too.
    progress.written.clear();
    progress.startedAt = StageProgress::Clock::now();
    ++progress.attempts;
    // Reported before the request goes out: a request that fails at once reports its failure
    // after this.
    const QPointer<ReviewRun> self(this);
    Q_EMIT stageChanged(stage);
    if (!self || m_outcome != Outcome::running)
        return;
    // The returned task is not kept; the coroutine runs until its first suspension and then
    // finishes on its own.
    sendAndTake(stage, promptOf(stage), m_cancellation.token());
}

QCoro::Task<> ReviewRun::sendAndTake(Stage stage, QString prompt, CancellationToken cancellation)
{
    QString answer;
    std::exception_ptr failure;
    // Pieces of a request the run has given up on (cancelled, or the run gone) go nowhere.
    const QPointer<ReviewRun> self(this);
    // The callback holds a QPointer and a token copy, never a bare this, because pieces may arrive
    // after the run is deleted.
    ReviewPipeline::StagePiece onPiece = [self, stage, cancellation](const QString &piece) {
        if (self && !cancellation.isCancelled())
            self->takePiece(stage, piece);
    };
    try {
        QCoro::Task<QString> sending = m_send(stage, std::move(prompt), cancellation, std::move(onPiece));
        answer = co_await sending;
    } catch (...) {
        failure = std::current_exception();
    }
    // Cancelled means the run is over, and possibly gone: nothing of it may be touched.
    if (cancellation.isCancelled())
        co_return;
    take(stage, answer, failure);
}

void ReviewRun::takePiece(Stage stage, const QString &piece)
{
    StageProgress &progress = m_stages[std::size_t(stage)];
    // Pieces that arrive after the stage has left the running state, or empty pieces, are ignored.
    if (progress.state != StageProgress::State::running || piece.isEmpty())
        return;
    progress.written += piece;
    Q_EMIT stageWritten(stage);
}

void ReviewRun::take(Stage stage, const QString &answer, const std::exception_ptr &failure)
{
    StageProgress &progress = m_stages[std::size_t(stage)];
    progress.endedAt = StageProgress::Clock::now();
    // Done, the answer stands in its place; failed, a part of an answer is no answer.
    progress.written.clear();
    if (failure) {
        const ReviewError error = ReviewPipeline::wrapStageError(stage, failure);
        progress.state = StageProgress::State::failed;
        progress.error = error;
        // The outcome and the shared token change before anything is emitted, so the other
        // requests in flight end silently in sendAndTake, and retry() is refused from then on.
        if (ReviewPipeline::endsTheReview(failure)) {
            m_outcome = Outcome::failed;
            m_cancellation.cancel();
            // Whether any stage had already answered is passed on, so the final error can reflect
            // partial progress.
            const ReviewError reviewError = ReviewPipeline::reviewEndingError(failure, anyStageAnswered());
            const QPointer<ReviewRun> self(this);
            Q_EMIT stageChanged(stage);
            if (self)
                Q_EMIT failed(reviewError);
            return;
        }
        const QPointer<ReviewRun> self(this);
        Q_EMIT stageChanged(stage);
        // A failure that does not end the review still frees a slot for the next queued stage.
        if (self)
            sendQueued();
        return;
    }

    progress.state = StageProgress::State::done;
    progress.answer = answer;
    if (stage == Stage::summary) {
        // The run is marked succeeded before the signals, so a receiver sees the final outcome.
        m_outcome = Outcome::succeeded;
        const ReviewResult result = assembledResult();
        const QPointer<ReviewRun> self(this);
        Q_EMIT stageChanged(stage);
        if (self)
            Q_EMIT succeeded(result);
        return;
    }
    const QPointer<ReviewRun> self(this);
    Q_EMIT stageChanged(stage);
    if (!self)
        return;
    sendQueued();
    // sendQueued can emit, so self is checked again; only the stage that completes the parallel
    // set finds allStagesDone true and sends the summary.
    if (self && m_outcome == Outcome::running && allStagesDone())
        send(Stage::summary);
}

bool ReviewRun::anyStageAnswered() const
{
    return std::any_of(m_stages.begin(), m_stages.end(),
                       [](const StageProgress &stage) { return stage.state == StageProgress::State::done; });
}

bool ReviewRun::allStagesDone() const
{
    for (Stage stage : parallelStages()) {
        if (progress(stage).state != StageProgress::State::done)
            return false;
    }
    return true;
}

QString ReviewRun::promptOf(Stage stage) const
{
    const QString &text = m_contractForModel;
    const QString &requirements = m_request.additionalRequest; // the audit builders trim it
    const AppLanguage language = m_request.language;
    switch (stage) {
    case Stage::flowchart:
        return m_prompts.mermaid(text, language);
    case Stage::contractOverview:
        return m_prompts.contractOverview(text, language);
    case Stage::foundationAudit:
        return m_prompts.foundationAudit(text, m_stance, requirements, language);
    case Stage::businessAudit:
        return m_prompts.businessAudit(text, m_stance, requirements, language);
    case Stage::legalAudit:
        return m_prompts.legalAudit(text, m_stance, requirements, language);
    case Stage::summary:
        // The summary prompt carries the joined audit answers, plus the playbook answer when the
        // request has a playbook.
        return m_prompts.auditSummary(
            text,
            ReviewPipeline::findingsForSummary(detailedFindings(),
                                               m_request.playbook ? std::optional(progress(Stage::playbookCheck).answer)
                                                                  : std::nullopt),
            m_stance, language);
    case Stage::playbookCheck:
        return m_request.playbook ? m_prompts.playbookCheck(text, m_stance, *m_request.playbook, language) : QString();
    }
    return {};
}

QString ReviewRun::detailedFindings() const
{
    return ReviewPipeline::joinDetailedFindings({progress(Stage::foundationAudit).answer,
                                                 progress(Stage::businessAudit).answer,
                                                 progress(Stage::legalAudit).answer});
}

ReviewOutputs ReviewRun::outputsSoFar() const
{
    ReviewOutputs outputs;
    outputs.mermaidFlowchart = progress(Stage::flowchart).answer;
    outputs.contractOverview = progress(Stage::contractOverview).answer;
    outputs.foundationAudit = progress(Stage::foundationAudit).answer;
    outputs.businessAudit = progress(Stage::businessAudit).answer;
    outputs.legalAudit = progress(Stage::legalAudit).answer;
    // The findings are joined only after all parallel stages are done, so partial audit sets are
    // never combined.
    if (allStagesDone())
        outputs.detailedFindings = detailedFindings();
    outputs.auditSummary = progress(Stage::summary).answer;
    if (m_request.playbook)
        outputs.playbookCheck = progress(Stage::playbookCheck).answer;
    return outputs;
}

ReviewResult ReviewRun::assembledResult() const
{
    ReviewResult result;
    // Each call makes a fresh id and timestamp.
    result.id = QUuid::createUuid();
    result.documentName = m_request.documentName;
    result.documentKind = m_request.document.kind;
    result.characterCount = m_request.document.characterCount;
    result.estimatedTokenCount = m_request.document.estimatedTokenCount;
    result.reviewedAt = Timestamp::now();
    result.outputs = outputsSoFar();
    // The position is kept as typed; the prompts use the trimmed m_stance.
    result.reviewPosition = m_request.position;
    result.additionalRequest = m_request.additionalRequest;
    result.textRecognised = m_request.document.textRecognised;
    result.playbook = m_request.playbook;
    return result;
}
