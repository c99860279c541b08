#include "findings/QuoteText.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

// Expressions are per thread: QRegularExpression is only reentrant, and findings are read and
// located on worker threads as well as the UI thread.

namespace QuoteText {

namespace {

// One reference, as models write them in front of or after a quote.
const QString numeral = u"[零〇一二三四五六七八九十百千两0-9０-９]"_s;
const QString chineseReference = u"第\\s*"_s + numeral + u"+(?:[.．\\-]"_s + numeral +
                                 u"+)*\\s*[编章节条款项目部分篇段](?:之"_s + numeral + u"+)?"_s;
const QString bracketReference = u"[（(]\\s*"_s + numeral + u"+\\s*[)）]"_s;
// A clause number: dotted (3.1, 3.1.2) and followed by a separator or a space, or bare and
// followed by a separator (1、 2. 3)). Possessive, so that "3.5%" is never cut down to "3." and
// "30 days" keeps its number.
const QString numberReference = u"(?:[0-9０-９]++(?:[.．][0-9０-９]++)++(?:[.．、:：)）]|\\s)|[0-9０-９]++[.．、)）]"
                                "(?![0-9０-９]))"_s;
const QString englishReference =
    u"(?:article|art\\.|clause|cl\\.|section|sec\\.|§+|chapter|ch\\.|paragraph|para\\.|item|schedule|annex|"
    "appendix|exhibit)\\s*(?:[0-9]+(?:\\.[0-9]+)*[a-z]?|[ivxlc]+\\b)(?:\\s*\\([0-9a-z]+\\))*"_s;

const QRegularExpression &leadingReference()
{
    thread_local const QRegularExpression pattern(u"^\\s*(?:(?:"_s + chineseReference + u"|"_s + bracketReference +
                                                      u"|"_s + englishReference + u"|"_s + numberReference +
                                                      u")[\\s,，、;；]*)+(?:规定|约定|载明|写明|表述为|中)?"
                                                      "[\\s:：,，、.。\\-—–]*"_s,
                                                  QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

const QRegularExpression &trailingReference()
{
    thread_local const QRegularExpression pattern(u"\\s*[（(][^()（）]{0,8}?(?:"_s + chineseReference + u"|"_s +
                                                      englishReference + u")[^()（）]*[)）]\\s*$"_s,
                                                  QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// Cells that say nothing is quoted (the issue is a missing clause).
bool saysNothingQuoted(const QString &text)
{
    thread_local const QRegularExpression pattern(
        u"^(?:无|暂无|[-—–/／]+|n/?a|none|not "
        u"applicable|[（(]?无[)）]?|[（(]?(?:本|该)?合同(?:中)?(?:未约定|未规定|未明确|"
        "未提及|未涉及|没有|无)|未约定|未规定|未提及|缺少|缺失|not specified|no such clause|missing|not found)"_s,
        QRegularExpression::CaseInsensitiveOption);
    return text.isEmpty() || pattern.match(text).hasMatch();
}

QChar closerFor(QChar opener)
{
    switch (opener.unicode()) {
    case u'“':
        return u'”';
    case u'「':
        return u'」';
    case u'『':
        return u'』';
    case u'"':
        return u'"';
    case u'＂':
        return u'＂';
    default:
        return QChar();
    }
}

} // namespace

QStringList quotesInCell(const QString &cell)
{
    QStringList quotes;
    bool anyMarks = false;
    QChar opener;
    QChar closer;
    int depth = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i < cell.size(); ++i) {
        const QChar c = cell[i];
        if (depth == 0) {
            closer = closerFor(c);
            if (!closer.isNull()) {
                opener = c;
                depth = 1;
                start = i + 1;
                anyMarks = true;
            }
        } else if (c == closer) {
            if (--depth == 0)
                quotes.append(cell.mid(start, i - start));
        } else if (c == opener) {
            ++depth; // a nested “…” inside “…”
        }
    }
    if (depth > 0)
        quotes.append(cell.mid(start)); // the closing mark never came: the quote runs to the end

    if (!anyMarks) {
        const QString unmarked = withoutClauseReference(cell);
        return saysNothingQuoted(unmarked) ? QStringList() : QStringList{unmarked};
    }
    QStringList cleaned;
    for (const QString &quote : std::as_const(quotes)) {
        const QString text = withoutClauseReference(quote);
        if (!text.isEmpty())
            cleaned.append(text);
    }
    return cleaned;
}

QString withoutClauseReference(const QString &quote)
{
    QString text = quote.trimmed();
    const QRegularExpressionMatch leading = leadingReference().match(text);
    if (leading.hasMatch())
        text.remove(0, leading.capturedLength());
    const QRegularExpressionMatch trailing = trailingReference().match(text);
    if (trailing.hasMatch())
        text.truncate(trailing.capturedStart());
    return text.trimmed();
}

QStringList pieces(const QString &quote)
{
    thread_local const QRegularExpression ellipsis(u"…+|⋯+|\\.{3,}|。{3,}|．{3,}"_s);
    QStringList result;
    const QStringList parts = withoutClauseReference(quote).split(ellipsis);
    for (const QString &part : parts) {
        const QString trimmed = part.trimmed();
        if (!trimmed.isEmpty())
            result.append(trimmed);
    }
    return result;
}

} // namespace QuoteText
