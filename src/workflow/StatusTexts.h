#pragma once

#include "core/ReviewStatus.h"

#include <QDateTime>
#include <QString>

// The texts the review screens compose from a status or a result, chosen in the current
// interface language when asked for.
namespace StatusTexts {

// The results page: "正在审核 " + name + "…".
QString loadingLabel(const QString &documentName);
// "文档类型：PDF ｜ 字符数 12840" / "Document Type: PDF | Characters: 12840".
QString documentLine(DocumentKind kind, qint64 characterCount);
// "审核时间：" + the time in the user's locale (year, abbreviated month, day, hour, minute).
QString reviewTimeLine(const QDateTime &reviewedAt, const QLocale &locale);
// A description of the error, or the fallback when it has none.
QString errorText(const ReviewError &error, const QString &fallback);

} // namespace StatusTexts
