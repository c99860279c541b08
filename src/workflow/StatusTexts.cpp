#include "workflow/StatusTexts.h"

#include "core/L.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace StatusTexts {

QString loadingLabel(const QString &documentName)
{
    return L::text(u"正在审核 "_s, u"Reviewing "_s) + documentName + u"…"_s;
}

QString documentLine(DocumentKind kind, qint64 characterCount)
{
    return L::text(u"文档类型："_s, u"Document Type: "_s) + DocumentKinds::label(kind) +
           L::text(u" ｜ 字符数 "_s, u" | Characters: "_s) + QString::number(characterCount);
}

QString reviewTimeLine(const QDateTime &reviewedAt, const QLocale &locale)
{
    // Year, abbreviated month name, day, hour (with the locale's AM/PM marker where it has one)
    // and minute, in the order and words of the user's locale.
    const bool twelveHour = locale.timeFormat(QLocale::ShortFormat).contains(u'a', Qt::CaseInsensitive);
    QString pattern;
    if (locale.language() == QLocale::Chinese || locale.language() == QLocale::Japanese)
        pattern = twelveHour ? u"yyyy年M月d日 ap h:mm"_s : u"yyyy年M月d日 HH:mm"_s;
    else
        pattern = twelveHour ? u"MMM d, yyyy 'at' h:mm AP"_s : u"d MMM yyyy, HH:mm"_s;
    return L::text(u"审核时间："_s, u"Review Time: "_s) + locale.toString(reviewedAt.toLocalTime(), pattern);
}

QString errorText(const ReviewError &error, const QString &fallback)
{
    const QString description = error.errorDescription();
    return description.isEmpty() ? fallback : description;
}

} // namespace StatusTexts
