#pragma once

#include "core/Records.h"

#include <QString>
#include <QtMath>

// Finished reviews as the history keeps them, for the benchmarks that need a history of many.

// The result of reviewing a contract of `characterCount` characters, its token estimate made as
// the document loader makes it (characters ÷ 3.8); no chats yet.
inline ReviewResult sampleReviewResult(const QString &documentName, DocumentKind kind, qint64 characterCount,
                                       Timestamp reviewedAt, ReviewOutputs outputs)
{
    ReviewResult result;
    result.id = QUuid::createUuid();
    result.documentName = documentName;
    result.documentKind = kind;
    result.characterCount = characterCount;
    result.estimatedTokenCount = qRound64(double(characterCount) / 3.8);
    result.reviewedAt = reviewedAt;
    result.outputs = std::move(outputs);
    return result;
}

// The history entry of a finished review: created when the review was made, titled after its
// document, last changed at `updatedAt`.
inline HistoryRecord finishedRecord(const ReviewResult &result, const QString &contractText, Timestamp updatedAt)
{
    HistoryRecord record;
    record.id = QUuid::createUuid();
    record.applyReviewResult(result, contractText, std::nullopt);
    record.createdAt = result.reviewedAt;
    record.updatedAt = updatedAt;
    return record;
}
