#include "engine/ReviewPipeline.h"

#include "engine/FailureText.h"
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
    }
    return {};
}

ReviewError wrapStageError(Stage stage, const std::exception_ptr &error)
{
    const QString prefix = failurePrefix(stage);
    try {
        std::rethrow_exception(error);
    } catch (const ReviewError &reviewError) {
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
        if (!answer.trimmed().isEmpty())
            kept.append(answer);
    }
    return kept.join(u"\n\n"_s);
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
        return transportError.unreachable;
    } catch (...) {
    }
    return false;
}

} // namespace ReviewPipeline
