/*
 * Builds the display strings for a review's status. For each ReviewStatus kind it gives the status
 * card's symbol, colour, title and detail. It also builds the loading label, the document type and
 * character count line, the review time line and the error text, each in the interface language
 * chosen by L::text.
 */
#include "ui/StatusTexts.h"

#include "core/L.h"
#include "look/UiStyle.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace StatusTexts {

Card statusCard(const ReviewStatus &status)
{
    switch (status.kind()) {
    case ReviewStatus::Kind::idle:
        return {u"doc.badge.plus"_s, UiStyle::grey(),
                L::text(u"等待上传合同..."_s, u"Waiting for contract upload..."_s),
                L::text(u"填写审核立场后，可选择合同文件开始审核。"_s,
                        u"Fill in review stance, then select file to start review."_s)};
    case ReviewStatus::Kind::loading:
        // This text relies on a loading status carrying a document name.
        return {u"clock.arrow.circlepath"_s, UiStyle::blue(), L::text(u"审核进行中..."_s, u"Review in progress..."_s),
                L::text(u"模型正在分析 "_s, u"Model is analyzing "_s) + *status.documentName() +
                    L::text(u"，预计几分钟内完成。"_s, u", expected to complete in a few minutes."_s)};
    case ReviewStatus::Kind::success:
        return {u"checkmark.seal.fill"_s, UiStyle::green(), L::text(u"审核完成"_s, u"Review completed"_s),
                L::text(u"审核结果已生成，可前往「审核结果」标签查看详细内容。"_s,
                        u"Review results generated, view details in Review Results tab."_s)};
    case ReviewStatus::Kind::failure:
        // A failure without an error description shows the generic retry-or-check-settings message
        // through errorText.
        return {u"exclamationmark.triangle.fill"_s, UiStyle::orange(), L::text(u"审核失败"_s, u"Review failed"_s),
                errorText(*status.error(), L::text(u"发生未知错误，请重试或检查设置。"_s,
                                                   u"An unknown error occurred, please retry or check settings."_s))};
    }
    // Reached only for a kind outside the four handled cases, and gives an empty Card.
    return {};
}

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
    // Chinese and Japanese get year, month and day marked with 年, 月 and 日. Other languages get an
    // abbreviated month name, with "at" only in the twelve-hour form.
    if (locale.language() == QLocale::Chinese || locale.language() == QLocale::Japanese)
        pattern = twelveHour ? u"yyyy年M月d日 ap h:mm"_s : u"yyyy年M月d日 HH:mm"_s;
    else
        pattern = twelveHour ? u"MMM d, yyyy 'at' h:mm AP"_s : u"d MMM yyyy, HH:mm"_s;
    // The time is converted to local time before formatting, so it matches the user's clock.
    return L::text(u"审核时间："_s, u"Review Time: "_s) + locale.toString(reviewedAt.toLocalTime(), pattern);
}

QString errorText(const ReviewError &error, const QString &fallback)
{
    const QString description = error.errorDescription();
    // An empty description falls back to the caller's text.
    return description.isEmpty() ? fallback : description;
}

} // namespace StatusTexts
