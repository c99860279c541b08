#pragma once

#include "core/AppLanguage.h"
#include "core/Records.h"
#include "core/ReviewError.h"
#include "engine/CancellationToken.h"
#include "engine/PromptTemplates.h"

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>

// One contract in, one complete review out. The stance is checked first; then the five
// stages (flowchart, overview, foundation, business-terms and legal-terms audits) are sent at
// once, their answers taken strictly in stage order, the three audits joined into the detailed
// findings, and the summary requested last. The first stage in stage order that failed decides
// the error, even if a later one failed sooner; the stages not yet taken are then cancelled and
// waited for, so no request outlives the review. No partial result is returned. A review whose
// token is cancelled ends with the cancellation TransportError, not with a stage failure.
//
// The pipeline knows nothing of the service or the key: it is handed one function that sends one
// stage's prompt, and it owns the fan-out, the order of the answers and the summary.
namespace ReviewPipeline {

// Temperature of every review request.
inline constexpr double stageTemperature = 0.7;

enum class Stage { flowchart, contractOverview, foundationAudit, businessAudit, legalAudit, summary };

// "「流程图生成」阶段失败：" and its siblings (Chinese in every interface language).
QString failurePrefix(Stage stage);

// A stage's failure as the review reports it: a service error gets the stage prefix in front of
// its message, another ReviewError stays as it is, a transport error becomes a service error of
// the prefix and the transport's description.
ReviewError wrapStageError(Stage stage, const std::exception_ptr &error);

// The non-blank audit answers in order, separated by one empty line.
QString joinDetailedFindings(const QStringList &auditAnswers);

// Sends the prompt of one stage request at stageTemperature and returns the trimmed answer, or
// throws like ReviewService::sendRequest. It is called once per request (six times in a review
// that gets to its summary), never after the review has ended.
using SendStage = std::function<QCoro::Task<QString>(Stage stage, QString prompt, CancellationToken cancellation)>;

// `language` chooses the prompt texts; the send function brings the rest of the request.
QCoro::Task<ReviewResult> run(SendStage send, PromptTemplates prompts, LoadedDocument document, QString documentName,
                              QString position, QString additionalRequest, AppLanguage language,
                              CancellationToken cancellation);

} // namespace ReviewPipeline
