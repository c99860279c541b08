#pragma once

#include "core/AppLanguage.h"

#include <QString>

// Every interface text exists in Chinese and English. A text is chosen when it is produced and
// is not re-chosen later, so texts kept in fields keep the language they were made in.
namespace L {

// The process-wide interface language. Written only by the application state at the end of its
// construction and by the settings save; read on the UI thread wherever a text is produced.
inline AppLanguage current = AppLanguage::chinese;

// Picks the Chinese text when the current language is Chinese, the English one otherwise.
inline QString text(const QString &zh, const QString &en)
{
    return current == AppLanguage::chinese ? zh : en;
}

// "3 条消息" / "3 messages", "1 message".
QString messageCount(qint64 count);

// Message of an unsupported file extension; the extension is shown upper-cased.
QString errorUnsupportedFileType(const QString &extension);

// Message of a document whose token estimate is above the configured limit.
QString errorDocumentTooLarge(qint64 estimatedTokens, qint64 limit);

// Texts that are fixed in one language whatever the interface language is.
inline const QString newReviewTitle = QStringLiteral("新的审阅");
inline const QString firstConversationTitle = QStringLiteral("对话1");
inline const QString appStateMissing = QStringLiteral("内部状态未准备就绪。");

} // namespace L
