#pragma once

#include "core/Records.h"

#include <QString>

// Records as a user would have them: drafts, and completed reviews with chats. Slashes, Chinese
// text and reasoning text are in on purpose: the stored forms must carry them unchanged.
inline HistoryRecord draftRecord(const QString &title, double updatedAt)
{
    return {QUuid::createUuid(), title,        HistoryRecord::Status::draft,
            std::nullopt,        std::nullopt, Timestamp{updatedAt - 1},
            Timestamp{updatedAt}};
}

inline ReviewResult reviewResult(const QString &documentName, int sessions = 1)
{
    using namespace Qt::StringLiterals;
    ReviewResult result;
    result.id = QUuid::createUuid();
    result.documentName = documentName;
    result.documentKind = DocumentKind::docx;
    result.characterCount = 12;
    result.estimatedTokenCount = 4;
    result.reviewedAt = Timestamp{789.125};
    result.outputs = {u"```mermaid\ngraph TD; A-->B\n```"_s, u"概述"_s, u"f"_s, u"b"_s, u"l"_s, u"d"_s, u"s"_s};
    for (int i = 0; i < sessions; ++i) {
        ConversationSession session{QUuid::createUuid(), u"对话%1"_s.arg(i + 1), {}, Timestamp{1.0}, Timestamp{2.0}};
        session.messages = {{QUuid::createUuid(), u"user"_s, u"付款期限？ a/b"_s, QString(), Timestamp{3.5}},
                            {QUuid::createUuid(), u"assistant"_s, u"30 天"_s, u"推理"_s, Timestamp{4.25}}};
        result.conversations.sessions.append(session);
    }
    return result;
}

// A completed entry titled after its document.
inline HistoryRecord completedRecord(const QString &documentName, double updatedAt)
{
    using namespace Qt::StringLiterals;
    HistoryRecord record = draftRecord(u"新的审阅"_s, updatedAt);
    record.applyReviewResult(reviewResult(documentName), u"合同全文 / 第一条"_s, std::nullopt);
    record.updatedAt = Timestamp{updatedAt};
    return record;
}
