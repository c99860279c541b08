/*
 * Builds the sentences the user sees around on-device recognition: the offer with a time estimate,
 * progress, the OCR notice, and the lists of doubtful or unread pages, each in Chinese or English
 * through L::text.
 */
#include "recognition/RecognitionTexts.h"

#include "core/L.h"

#include <QStringList>

#include <cmath>

using namespace Qt::StringLiterals;

int RecognitionTexts::estimatedSeconds(int pages)
{
    // A negative count is treated as 0. For example, 3 pages give 6 s, which stays as it is; 12
    // pages give 24 s, rounded up to 25; 0 pages give the minimum of 5.
    const int seconds = int(std::ceil(std::max(pages, 0) * kSecondsPerPage));
    if (seconds < 10)
        return std::max(seconds, 5);
    return (seconds + 4) / 5 * 5;
}

QString RecognitionTexts::offer(int pageCount, int pagesToRecognise)
{
    const int seconds = estimatedSeconds(pagesToRecognise);
    // From 120 s on the estimate is in whole minutes rounded up, so 125 s reads as (125 + 59) / 60
    // = 3 minutes.
    if (seconds >= 120) {
        const int minutes = (seconds + 59) / 60;
        return L::text(u"此 PDF 似乎是扫描件（共 %1 页）。用本机文字识别读取？约需 %2 分钟。"_s,
                       u"This PDF looks scanned (%1 pages). Read it with on-device text recognition? About %2 min."_s)
            .arg(pageCount)
            .arg(minutes);
    }
    return L::text(u"此 PDF 似乎是扫描件（共 %1 页）。用本机文字识别读取？约需 %2 秒。"_s,
                   u"This PDF looks scanned (%1 pages). Read it with on-device text recognition? About %2 s."_s)
        .arg(pageCount)
        .arg(seconds);
}

QString RecognitionTexts::progress(int current, int total)
{
    return L::text(u"正在识别第 %1/%2 页…"_s, u"Recognising page %1 of %2…"_s).arg(current).arg(total);
}

QString RecognitionTexts::recognisedNotice()
{
    return L::text(u"文字由 OCR 识别，可能有误"_s, u"Text recognised by OCR; may contain errors"_s);
}

namespace {

// The caller picks the separator: 、 for Chinese, a comma and space for English.
QString pageList(const QList<int> &pages, const QString &separator)
{
    QStringList numbers;
    for (int page : pages)
        numbers.append(QString::number(page));
    return numbers.join(separator);
}

} // namespace

QString RecognitionTexts::lowConfidencePages(const QList<int> &pages)
{
    if (pages.isEmpty())
        return {};
    // The Chinese sentence has one form, while the English one switches between singular and
    // plural by count; an empty result means nothing to show.
    return L::text(u"识别把握较低的页：第 %1 页，请对照原件核对。"_s,
                   pages.size() == 1 ? u"Low confidence on page %1: check it against the original."_s
                                     : u"Low confidence on pages %1: check them against the original."_s)
        .arg(pageList(pages, L::text(u"、"_s, u", "_s)));
}

QString RecognitionTexts::failedPages(const QList<int> &pages)
{
    // The pages count from 1, and the wording follows the same singular and plural rule as the
    // low-confidence list.
    if (pages.isEmpty())
        return {};
    return L::text(u"第 %1 页未能识别，其文字不在文档中。"_s,
                   pages.size() == 1 ? u"Page %1 could not be read; its text is missing."_s
                                     : u"Pages %1 could not be read; their text is missing."_s)
        .arg(pageList(pages, L::text(u"、"_s, u", "_s)));
}
