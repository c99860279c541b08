/*
 * Decides whether label text is already one quoted string and whether it holds lexer syntax, and
 * builds the quoted form; the callers test isQuoted and needsQuotes before they call quoted.
 */
#include "flowchart/LabelText.h"

using namespace Qt::StringLiterals;

namespace LabelText {

bool isQuoted(QStringView text)
{
    if (text.size() < 2 || !text.startsWith(u'"') || !text.endsWith(u'"'))
        return false;
    const QStringView inner = text.mid(1, text.size() - 2);
    // Backticks inside the quotes make a Markdown string, which counts as quoted even when more
    // double quotes sit inside it.
    if (inner.size() >= 2 && inner.startsWith(u'`') && inner.endsWith(u'`'))
        return true;
    // Any other inner quote means the outer pair does not delimit one string: "a" "b" gives false.
    return !inner.contains(u'"');
}

bool needsQuotes(QStringView text)
{
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'(':
        case u')':
        case u'[':
        case u']':
        case u'{':
        case u'}':
        case u'|':
        case u'"':
            return true;
        default:
            break;
        }
    }
    return false;
}

QString quoted(QStringView text)
{
    QStringView inner = text;
    // Only an enclosing pair is stripped: "say "hi"" becomes say #quot;hi#quot; inside fresh
    // quotes.
    if (inner.size() >= 2 && inner.startsWith(u'"') && inner.endsWith(u'"'))
        inner = inner.mid(1, inner.size() - 2);
    QString escaped = inner.toString();
    escaped.replace(u'"', u"#quot;"_s);
    return u'"' + escaped + u'"';
}

} // namespace LabelText
