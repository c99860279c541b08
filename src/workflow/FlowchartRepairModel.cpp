/*
 * Starts flowchart repair and regeneration requests through the review service, awaits each in
 * run(), and turns the answer into a candidateReady signal or a failure text. Each request gets a
 * token from m_task, and run() drops its outcome once that token is cancelled or the model is
 * gone. Accepting a candidate writes it to the history entry's repaired-flowchart field only.
 */
#include "workflow/FlowchartRepairModel.h"

#include "appstate/AppState.h"
#include "core/L.h"
#include "engine/FailureText.h"
#include "engine/ReviewService.h"
#include "flowchart/MermaidRepair.h"
#include "persistence/HistoryController.h"

using namespace Qt::StringLiterals;

FlowchartRepairModel::FlowchartRepairModel(AppState *appState, QObject *parent)
    : QObject(parent)
    , m_appState(appState)
{}

void FlowchartRepairModel::repair(const QUuid &resultID, const QString &code, const QString &parserError)
{
    // A missing app state or a result already in m_repaired makes this a no-op, so the automatic
    // round runs at most once per result.
    if (!m_appState || !mayRepair(resultID))
        return;
    // Recorded before the request is sent, so a round that fails or is cancelled is not retried
    // automatically either.
    m_repaired.insert(resultID);
    const CancellationToken cancellation = m_task.start();
    setFailure(std::nullopt);
    setActivity(Activity::repairing);
    QCoro::Task<QString> request = m_appState->reviewService().repairFlowchart(
        code, parserError, m_appState->settings(), m_appState->credentials(), cancellation);
    run(resultID, std::move(request), cancellation);
}

void FlowchartRepairModel::regenerate(const QUuid &resultID, const QString &contractForModel)
{
    if (!m_appState)
        return;
    // Asked for by the user: the automatic round counts as spent for this result.
    m_repaired.insert(resultID);
    const CancellationToken cancellation = m_task.start();
    setFailure(std::nullopt);
    setActivity(Activity::regenerating);
    QCoro::Task<QString> request = m_appState->reviewService().regenerateFlowchart(
        contractForModel, m_appState->settings(), m_appState->credentials(), cancellation);
    run(resultID, std::move(request), cancellation);
}

void FlowchartRepairModel::cancel()
{
    // A cancelled run returns before its own setActivity(idle), so the activity has to be reset
    // here.
    m_task.cancel();
    setActivity(Activity::idle);
}

QCoro::Task<> FlowchartRepairModel::run(QUuid resultID, QCoro::Task<QString> request, CancellationToken cancellation)
{
    // The object may be destroyed while the request is awaited; self becomes null then, and
    // nothing of this object is touched.
    const QPointer<FlowchartRepairModel> self = this;
    std::optional<QString> answer;
    std::exception_ptr error;
    try {
        answer = co_await request;
    } catch (...) {
        error = std::current_exception();
    }
    // A cancelled or orphaned run changes neither activity nor failure, so the state of a newer
    // request stands.
    if (!self || cancellation.isCancelled())
        co_return;
    setActivity(Activity::idle);
    if (error) {
        setFailure(failureText(error));
        co_return;
    }
    // A missing answer goes through the same repair as an empty one; when repaired() gives
    // nothing, the user is told the model gave no flowchart code.
    const std::optional<QString> code = MermaidRepair::repaired(answer.value_or(QString()));
    if (!code) {
        setFailure(L::text(u"模型没有给出流程图代码。"_s, u"The model gave no flowchart code."_s));
        co_return;
    }
    Q_EMIT candidateReady(resultID, *code);
}

void FlowchartRepairModel::accept(const QUuid &resultID, const QString &code)
{
    if (!m_appState)
        return;
    // Only the repaired field is written; mermaidFlowchart, the model's own answer, stays as it
    // was.
    m_appState->historyController().updateReviewResult(
        resultID, [code](ReviewResult &result) { result.outputs.mermaidFlowchartRepaired = code; });
}

void FlowchartRepairModel::setActivity(Activity activity)
{
    // Signals only on a real change, so repeated idle settings from cancel() and run() emit once.
    if (m_activity == activity)
        return;
    m_activity = activity;
    Q_EMIT activityChanged();
}

void FlowchartRepairModel::setFailure(const std::optional<QString> &failure)
{
    if (m_failure == failure)
        return;
    m_failure = failure;
    Q_EMIT failureChanged();
}
