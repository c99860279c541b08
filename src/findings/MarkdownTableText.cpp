#include "findings/MarkdownTableText.h"

#include "findings/EmphasisMarks.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

// Expressions are per thread: QRegularExpression is only reentrant, and findings are read and
// located on worker threads as well as the UI thread.

namespace MarkdownTableText {

std::optional<QStringList> splitRow(QStringView line)
{
    const QStringView trimmed = line.trimmed();
    QStringList cells;
    QString cell;
    bool sawPipe = false;
    for (qsizetype i = 0; i < trimmed.size(); ++i) {
        const QChar c = trimmed[i];
        if (c == u'\\' && i + 1 < trimmed.size() && trimmed[i + 1] == u'|') {
            cell += u'|';
            ++i;
        } else if (c == u'|') {
            sawPipe = true;
            // A leading pipe opens the row instead of ending an empty first cell.
            if (i != 0)
                cells.append(cell.trimmed());
            cell.clear();
        } else {
            cell += c;
        }
    }
    if (!sawPipe)
        return std::nullopt;
    // A trailing pipe closes the row; without it the last cell runs to the end of the line.
    if (!trimmed.endsWith(u'|') || trimmed.endsWith(u"\\|"))
        cells.append(cell.trimmed());
    return cells;
}

bool isDelimiterRow(const QStringList &cells)
{
    thread_local const QRegularExpression delimiter(u"^:?-+:?$"_s);
    bool anyDashes = false;
    for (const QString &cell : cells) {
        QString compact = cell;
        compact.remove(u' ');
        if (compact.isEmpty())
            continue;
        if (!delimiter.match(compact).hasMatch())
            return false;
        anyDashes = true;
    }
    return anyDashes;
}

QString plainCellText(const QString &cell)
{
    thread_local const QRegularExpression lineBreak(u"<br\\s*/?>"_s, QRegularExpression::CaseInsensitiveOption);
    thread_local const QRegularExpression code(u"`+([^`]*)`+"_s);
    thread_local const QRegularExpression strongOrStrike(u"\\*\\*|__|~~"_s);
    thread_local const QRegularExpression escape(u"\\\\([!-/:-@\\[-`{-~])"_s);

    QString text = cell;
    text.replace(lineBreak, u"\n"_s);
    text.replace(code, u"\\1"_s);
    text.replace(strongOrStrike, QString());
    // A single * or _ only marks emphasis when it hugs the words it wraps, so that "5 * 3" and
    // snake_case survive; paired by a scanner, since a lazy expression with look-arounds takes
    // quadratic time on a long cell of unpaired marks.
    text = EmphasisMarks::withoutPairs(text, u'*');
    text = EmphasisMarks::withoutPairs(text, u'_');
    text.replace(u"&nbsp;"_s, u" "_s);
    text.replace(u"&lt;"_s, u"<"_s);
    text.replace(u"&gt;"_s, u">"_s);
    text.replace(u"&quot;"_s, u"\""_s);
    text.replace(u"&#39;"_s, u"'"_s);
    text.replace(u"&amp;"_s, u"&"_s);
    text.replace(escape, u"\\1"_s);

    QStringList lines = text.split(u'\n');
    for (QString &line : lines)
        line = line.trimmed();
    return lines.join(u'\n').trimmed();
}

} // namespace MarkdownTableText
