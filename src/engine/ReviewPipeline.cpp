#include "engine/ReviewPipeline.h"

#include "engine/FailureText.h"
#include "engine/TransportError.h"

#include <QUuid>

#include <array>
#include <vector>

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

QCoro::Task<ReviewResult> run(SendStage send, PromptTemplates prompts, LoadedDocument document, QString documentName,
                              QString position, QString additionalRequest, AppLanguage language,
                              CancellationToken cancellation)
{
    const QString stance = position.trimmed();
    if (stance.isEmpty())
        throw ReviewError::missingReviewPosition();
    // The audit builders trim the requirements and put the placeholder in for empty ones.
    const QString &requirements = additionalRequest;

    const QString &text = document.text;
    const std::array<QString, 5> stagePrompts = {
        prompts.mermaid(text, language),
        prompts.contractOverview(text, language),
        prompts.foundationAudit(text, stance, requirements, language),
        prompts.businessAudit(text, stance, requirements, language),
        prompts.legalAudit(text, stance, requirements, language),
    };

    // The stages share one cancellation of their own, so that a failed stage can stop the others
    // without touching the caller's token; cancelling the caller's token stops them all too.
    CancellationSource stageCancellation(cancellation);

    // Calling a coroutine starts it: all five requests are in flight before the first wait.
    std::vector<QCoro::Task<QString>> stages;
    stages.reserve(stagePrompts.size());
    for (std::size_t i = 0; i < stagePrompts.size(); ++i)
        stages.push_back(send(Stage(i), stagePrompts[i], stageCancellation.token()));

    std::array<QString, 5> answers;
    std::exception_ptr failure;
    std::size_t failedStage = 0;
    for (std::size_t i = 0; i < stages.size(); ++i) {
        try {
            answers[i] = co_await stages[i];
        } catch (...) {
            failure = std::current_exception();
            failedStage = i;
            break;
        }
    }
    if (failure) {
        stageCancellation.cancel();
        for (std::size_t i = failedStage + 1; i < stages.size(); ++i) {
            try {
                co_await stages[i];
            } catch (...) {
                // Outcomes of stages after the failed one are discarded.
            }
        }
        // A review the caller cancelled ends as a cancellation, which callers pass over in
        // silence, never as a stage failure.
        if (cancellation.isCancelled())
            throw TransportError::cancellation();
        throw wrapStageError(Stage(failedStage), failure);
    }

    const QString detailedFindings = joinDetailedFindings({answers[2], answers[3], answers[4]});

    QString summary;
    std::exception_ptr summaryFailure;
    try {
        const QString summaryPrompt = prompts.auditSummary(text, detailedFindings, stance, language);
        QCoro::Task<QString> summaryRequest = send(Stage::summary, summaryPrompt, cancellation);
        summary = co_await summaryRequest;
    } catch (...) {
        summaryFailure = std::current_exception();
    }
    if (summaryFailure) {
        if (cancellation.isCancelled())
            throw TransportError::cancellation();
        throw wrapStageError(Stage::summary, summaryFailure);
    }

    ReviewResult result;
    result.id = QUuid::createUuid();
    result.documentName = documentName;
    result.documentKind = document.kind;
    result.characterCount = document.characterCount;
    result.estimatedTokenCount = document.estimatedTokenCount;
    result.reviewedAt = Timestamp::now();
    result.outputs.mermaidFlowchart = answers[0];
    result.outputs.contractOverview = answers[1];
    result.outputs.foundationAudit = answers[2];
    result.outputs.businessAudit = answers[3];
    result.outputs.legalAudit = answers[4];
    result.outputs.detailedFindings = detailedFindings;
    result.outputs.auditSummary = summary;
    co_return result;
}

} // namespace ReviewPipeline
