/*
 * Implements the review helpers as stateless free functions that classify a stage's captured
 * exception by rethrowing it. One path turns the exception into a prefixed stage error. Another
 * decides whether it stops every remaining stage, and a third builds the single message for a
 * review that was stopped. The join helpers prepare the findings text that the summary stage
 * receives.
 */
#include "engine/ReviewPipeline.h"

#include "core/L.h"
#include "core/SentenceText.h"
#include "engine/FailureText.h"
#include "engine/ServiceErrorMapper.h"
#include "engine/ServiceStatusError.h"
#include "engine/TransportError.h"

using namespace Qt::StringLiterals;

namespace ReviewPipeline {

QString failurePrefix(Stage stage)
{
    switch (stage) {
    case Stage::flowchart:
        return u"「流程图生成」阶段失败："_s;
    case Stage::contractOverview:
        return u"「合同概要」阶段失败："_s;
    case Stage::foundationAudit:
        return u"「基础审核」阶段失败："_s;
    case Stage::businessAudit:
        return u"「业务条款审核」阶段失败："_s;
    case Stage::legalAudit:
        return u"「法律条款审核」阶段失败："_s;
    case Stage::summary:
        return u"「审核总结」阶段失败："_s;
    case Stage::playbookCheck:
        return u"「手册对照」阶段失败："_s;
    }
    // Reached only for a value outside the seven enumerators, such as a cast integer, since the
    // switch has a case for each of them.
    return {};
}

ReviewError wrapStageError(Stage stage, const std::exception_ptr &error)
{
    const QString prefix = failurePrefix(stage);
    try {
        std::rethrow_exception(error);
    } catch (const ReviewError &reviewError) {
        // Only service errors get the prefix. Other kinds, such as a missing API key, keep their
        // own text and kind.
        if (reviewError.kind() == ReviewError::Kind::serviceError)
            return ReviewError::serviceError(prefix + reviewError.text());
        return reviewError;
    } catch (...) {
        // A transport failure (or anything else): its own description after the prefix.
        return ReviewError::serviceError(prefix + failureText(error));
    }
}

QString joinDetailedFindings(const QStringList &auditAnswers)
{
    QStringList kept;
    for (const QString &answer : auditAnswers) {
        // Answers that are blank after trimming are dropped, but the kept ones are joined
        // untrimmed; for example, {"A", " ", "B"} gives "A\n\nB".
        if (!answer.trimmed().isEmpty())
            kept.append(answer);
    }
    return kept.join(u"\n\n"_s);
}

QString findingsForSummary(const QString &detailedFindings, const std::optional<QString> &playbookCheck)
{
    // A missing or blank playbook answer leaves the findings as they are. Reusing the join also
    // drops blank detailed findings, so ("", "P") gives "P" with no leading separator.
    if (!playbookCheck || playbookCheck->trimmed().isEmpty())
        return detailedFindings;
    return joinDetailedFindings({detailedFindings, *playbookCheck});
}

bool endsTheReview(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const ServiceStatusError &statusError) {
        // Refused key, no balance, forbidden, no such endpoint or model.
        return statusError.httpStatus == 401 || statusError.httpStatus == 402 || statusError.httpStatus == 403 ||
               statusError.httpStatus == 404;
    } catch (const ReviewError &reviewError) {
        return reviewError.kind() == ReviewError::Kind::missingAPIKey ||
               reviewError.kind() == ReviewError::Kind::invalidAPIEndpoint;
    } catch (const TransportError &transportError) {
        // Only a transport failure flagged as unreachable ends the review; any other
        // TransportError fails its stage alone.
        return transportError.unreachable;
    } catch (...) {
    }
    // Reached for exception types that none of the clauses match, which fail only their stage.
    return false;
}

namespace {

// "bad key" as it came, or "HTTP 401" for the fixed text of a status without a message; without
// its closing full stop, which the sentence around it brings.
QString serviceMessage(const ServiceStatusError &error)
{
    const QString message = L::inSentence(error.text());
    // If the text is the mapper's stock text for that status, the service gave no message of its
    // own, so the status number is shown instead. For example, a 401 with the stock text reads
    // "HTTP 401".
    if (message.isEmpty() || error.text() == ServiceErrorMapper::httpStatusError(error.httpStatus).text())
        return u"HTTP "_s + QString::number(error.httpStatus);
    return message;
}

} // namespace

ReviewError reviewEndingError(const std::exception_ptr &error, bool anyStageAnswered)
{
    // The closing sentence depends only on whether some stage answered before the failure.
    const QString outcome = anyStageAnswered ? L::text(u"审核已停止。"_s, u"The review was stopped."_s)
                                             : L::text(u"所有阶段均未完成。"_s, u"None of the stages was completed."_s);
    try {
        std::rethrow_exception(error);
    } catch (const ServiceStatusError &statusError) {
        // The English text ends with a space so the outcome sentence can follow it, while the
        // Chinese full stop needs none. A 401 with no message of its own in English reads "The
        // model service refused the request: HTTP 401. None of the stages was completed."
        const QString said = L::text(u"模型服务拒绝了请求：%1。"_s, u"The model service refused the request: %1. "_s)
                                 .arg(serviceMessage(statusError));
        // No credit (402) is mended at the service, not in the settings.
        return statusError.httpStatus == 402 ? ReviewError::serviceError(said + outcome)
                                             : ReviewError::serviceErrorPointingToSettings(said + outcome);
    } catch (const ReviewError &reviewError) {
        // Any ReviewError that reaches this clause is returned unchanged, without the outcome
        // sentence.
        return reviewError;
    } catch (const TransportError &transportError) {
        // Every transport failure here points to the settings, because the address in the settings
        // is what decides where the service is reached.
        return ReviewError::serviceErrorPointingToSettings(
            L::text(u"无法连接模型服务：%1。"_s, u"The model service could not be reached: %1. "_s)
                .arg(L::inSentence(transportError.description)) +
            outcome);
    } catch (...) {
    }
    // An exception of any other type still ends the review, with only the outcome sentence as a
    // plain service error that does not point to the settings.
    return ReviewError::serviceError(outcome);
}

} // namespace ReviewPipeline
