#pragma once

#include "core/AppLanguage.h"
#include "core/CancellationToken.h"
#include "core/Records.h"
#include "core/ReviewError.h"
#include "engine/PromptTemplates.h"
#include "engine/ReviewPipeline.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <array>
#include <chrono>
#include <optional>

// Where one stage of a running review stands.
struct StageProgress {
    // queued: sent, but waiting for a free request slot (the settings' requests at once).
    enum class State { waiting, queued, running, done, failed };
    using Clock = std::chrono::steady_clock;

    State state = State::waiting;
    // The trimmed answer, once done.
    QString answer;
    // While running: the answer as written so far by the latest attempt (untrimmed, as it came).
    QString written;
    // Once failed: the error as the user reads it, stage prefix included.
    std::optional<ReviewError> error;
    // The latest attempt's start, and its end once done or failed.
    Clock::time_point startedAt;
    Clock::time_point endedAt;
    // Requests sent for this stage so far.
    int attempts = 0;

    // How long the latest attempt has run (up to `now` while it still runs); zero while waiting.
    std::chrono::milliseconds elapsed(Clock::time_point now = Clock::now()) const;
};

// What a review is asked to do. The stance and the requirements are taken as typed; the run trims
// them (blank requirements become the placeholder of `language`).
struct ReviewRequest {
    LoadedDocument document;
    QString documentName;
    QString position;
    QString additionalRequest;
    AppLanguage language = AppLanguage::chinese;
    // At most this many requests in flight at once; the other stages queue in order.
    int requestsAtOnce = 6;
    // Checked rule by rule with the five stages when given (one more request); its answer goes to
    // the summary too, and the result keeps the playbook as it was.
    std::optional<Playbook> playbook;
};

// One contract, reviewed stage by stage. The five stages (flowchart, overview and the three
// audits, and the playbook check when the request has a playbook) are sent at once; each answer is reported through
// stageWritten while it is written and kept, through stageChanged, as soon as it is complete, so a screen can show it
// while the others run. When all five have answered the summary is sent; when it has answered, `succeeded` brings the
// complete result, made exactly as a review without any failure would make it.
//
// A stage that fails keeps the others going: it waits in `failed` with the error the user reads
// until retry() sends that one request again (the summary too). A failure that every request
// would share (see ReviewPipeline::endsTheReview) ends the run at once with `failed`; the requests
// still in flight are cancelled. cancel() or destroying the run stops everything silently.
//
// Lives on the UI thread. A receiver may delete the run from within any of its signals.
class ReviewRun : public QObject
{
    Q_OBJECT

public:
    using Stage = ReviewPipeline::Stage;
    enum class Outcome { notStarted, running, succeeded, failed, cancelled };

    // Throws missingReviewPosition when the stance is blank; nothing is sent before start().
    ReviewRun(ReviewPipeline::SendStage send, const PromptTemplates &prompts, ReviewRequest request,
              QObject *parent = nullptr);
    ~ReviewRun() override;

    // Sends the five stage requests at once (as many as requestsAtOnce allows; the others queue
    // and go, in order, as requests end).
    void start();
    // Sends a failed stage's request again. False (and nothing sent) when the stage has not failed
    // or the run is not running.
    bool retry(Stage stage);
    // Stops every request; no signal follows.
    void cancel();

    Outcome outcome() const { return m_outcome; }
    const StageProgress &progress(Stage stage) const { return m_stages[std::size_t(stage)]; }
    const QString &documentName() const { return m_request.documentName; }
    // The answers so far, each in its output; the detailed findings once all three audits are in.
    ReviewOutputs outputsSoFar() const;

    static constexpr std::size_t stageCount = 7;
    // The stages sent at once at the start: five, or six with a playbook.
    QList<Stage> parallelStages() const;

Q_SIGNALS:
    // A stage started, answered or failed.
    void stageChanged(ReviewPipeline::Stage stage);
    // A running stage's answer grew by a piece (progress(stage).written).
    void stageWritten(ReviewPipeline::Stage stage);
    void succeeded(const ReviewResult &result);
    // The review ended without a result (a failure every request shares).
    void failed(const ReviewError &error);

private:
    // Sends the stage's request, or queues it while requestsAtOnce are in flight.
    void send(Stage stage);
    void sendNow(Stage stage);
    // A request ended: the next queued stage goes.
    void sendQueued();
    QCoro::Task<> sendAndTake(Stage stage, QString prompt, CancellationToken cancellation);
    void takePiece(Stage stage, const QString &piece);
    void take(Stage stage, const QString &answer, const std::exception_ptr &failure);
    bool allStagesDone() const;
    bool anyStageAnswered() const;
    QString promptOf(Stage stage) const;
    ReviewResult assembledResult() const;
    QString detailedFindings() const;

    ReviewPipeline::SendStage m_send;
    PromptTemplates m_prompts;
    ReviewRequest m_request;
    QString m_stance;
    // The contract as every prompt of this review carries it (with the recognition note when its
    // text was recognised), made once rather than per prompt.
    QString m_contractForModel;
    Outcome m_outcome = Outcome::notStarted;
    std::array<StageProgress, stageCount> m_stages;
    QList<Stage> m_queue;
    CancellationSource m_cancellation;
};
