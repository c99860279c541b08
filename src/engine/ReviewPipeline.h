#pragma once

#include "core/CancellationToken.h"
#include "core/ReviewError.h"

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <optional>

// What the stages of a review share: their names and order, the failure prefixes, how a stage's
// failure reads and whether it ends the whole review, and how the audits are joined. The review
// itself, stage by stage, is ReviewRun.
namespace ReviewPipeline {

// Temperature of every review request.
inline constexpr double stageTemperature = 0.7;

// The playbook check runs only in a review given a playbook, with the five before the summary.
enum class Stage { flowchart, contractOverview, foundationAudit, businessAudit, legalAudit, summary, playbookCheck };

// "「流程图生成」阶段失败：" and its siblings (Chinese in every interface language).
QString failurePrefix(Stage stage);

// A stage's failure as the review reports it: a service error gets the stage prefix in front of
// its message, another ReviewError stays as it is, a transport error becomes a service error of
// the prefix and the transport's description.
ReviewError wrapStageError(Stage stage, const std::exception_ptr &error);

// The non-blank audit answers in order, separated by one empty line.
QString joinDetailedFindings(const QStringList &auditAnswers);

// What the summary is given as the detailed findings: the audits' joined answers, and after them
// the playbook check's answer when the review has one.
QString findingsForSummary(const QString &detailedFindings, const std::optional<QString> &playbookCheck);

// Whether a stage's failure ends the whole review: the service turned the request away for
// reasons every other request shares (no key, a key it refuses, no credit, no such address or
// model, a service it cannot reach). Anything else (a timeout, a 429, a 5xx, an empty or garbled
// answer, a dropped connection) fails that stage alone, which can be sent again.
bool endsTheReview(const std::exception_ptr &error);

// The failure that ends the whole review (see endsTheReview), said once for the review rather than
// under whichever stage answered first: "模型服务拒绝了请求：<the service's message>。所有阶段均未完成。"
// or "无法连接模型服务：…"; "审核已停止。" in place of the last sentence once a stage had answered.
// No key and a bad address stay as they are. A refusal the settings can mend points to them.
ReviewError reviewEndingError(const std::exception_ptr &error, bool anyStageAnswered);

// Takes each piece of a stage's answer as it is written (on the UI thread, in order).
using StagePiece = std::function<void(const QString &piece)>;

// Sends the prompt of one stage request at stageTemperature and returns the trimmed answer, or
// throws like ReviewService::sendRequest, handing each piece of the answer to onPiece as it comes.
// It is never called after the review has ended.
using SendStage = std::function<QCoro::Task<QString>(Stage stage, QString prompt, CancellationToken cancellation,
                                                     StagePiece onPiece)>;

} // namespace ReviewPipeline
