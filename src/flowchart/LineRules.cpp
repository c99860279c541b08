/*
 * Rewrites single non-statement lines of a flowchart (the header, subgraph titles and styling
 * lines), each through a regular expression, and returns the input text whenever nothing needs
 * changing. opensOtherDiagram and keywordOf only classify a line, so the caller picks which
 * rewrite applies. styling depends on whether any statement used "end" as a node, so it can only
 * run after all statements have been read.
 */
#include "flowchart/LineRules.h"

#include "flowchart/LabelText.h"
#include "flowchart/StatementRepair.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace LineRules {
namespace {

// Any non-ASCII character that is not a letter, digit, space or combining mark counts, so "：" or
// "，" does, but Chinese letters do not.
bool hasWidePunctuation(QStringView text)
{
    for (const QChar c : text) {
        if (c.unicode() > 127 && !c.isLetterOrNumber() && !c.isSpace() && !c.isMark())
            return true;
    }
    return false;
}

} // namespace

QString header(QStringView line)
{
    // The groups are the indentation, the keyword, the gap, a direction word running up to a space
    // or ";", and the rest of the line, which is kept verbatim.
    static const QRegularExpression re(u"^(\\s*)(flowchart|graph)(\\s*)([^\\s;]*)(.*)$"_s,
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(line);
    if (!m.hasMatch())
        return line.toString();
    static const QStringList directions{u"TB"_s, u"TD"_s, u"BT"_s, u"RL"_s, u"LR"_s, u">"_s, u"<"_s, u"^"_s, u"v"_s};
    QString direction = m.captured(4);
    QString gap = m.captured(3);
    // "graph lr" gives "LR" because the upper-case form is known; "graph XY" gives "TD"; a known
    // direction as written, such as "v", is kept.
    if (!direction.isEmpty() && !directions.contains(direction)) {
        direction = directions.contains(direction.toUpper()) ? direction.toUpper() : u"TD"_s;
    }
    // "flowchartLR" matches with an empty gap, so one space is inserted: "flowchart LR".
    if (gap.isEmpty() && !direction.isEmpty())
        gap = u" "_s;
    return m.captured(1) + m.captured(2).toLower() + gap + direction + m.captured(5);
}

bool opensOtherDiagram(QStringView line)
{
    // The name must start the line after spaces and end at a word boundary, so "pie title" matches
    // and "pies" does not.
    static const QRegularExpression re(
        u"^\\s*(sequenceDiagram|classDiagram|stateDiagram|erDiagram|gantt|pie|journey|mindmap|timeline|gitGraph|"
        "quadrantChart|xychart-beta|sankey-beta|block-beta|requirementDiagram|C4\\w+)\\b"_s);
    return re.match(line).hasMatch();
}

std::optional<QString> keywordOf(QStringView line)
{
    // The lookahead needs whitespace, a colon or the line end after the word, so "styleA --> B" is
    // not treated as a style line.
    static const QRegularExpression re(
        u"^\\s*(subgraph|style|classDef|class|linkStyle|click|direction|accTitle|accDescr)(?=\\s|:|$)"_s);
    const auto m = re.match(line);
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1);
}

QString subgraph(QStringView line)
{
    // The lazy middle group leaves trailing whitespace in the tail, so it is put back exactly as
    // written.
    static const QRegularExpression re(u"^(\\s*subgraph\\s+)(.*?)(\\s*)$"_s);
    const auto m = re.match(line);
    if (!m.hasMatch())
        return line.toString();
    const QString lead = m.captured(1);
    const QString rest = m.captured(2);
    const QString tail = m.captured(3);
    if (rest.isEmpty() || LabelText::isQuoted(rest))
        return line.toString();
    // "subgraph id[title]", the bracket also written as 【】.
    static const QRegularExpression titled(u"^([^\\s\\[【\"]+)(\\s*)([\\[【])(.*)([\\]】])$"_s);
    const auto t = titled.match(rest);
    if (t.hasMatch()) {
        const QString title = t.captured(4);
        // A full-width bracket on either side sets wide, which forces ASCII brackets even when the
        // title needs no quotes: "subgraph s1【阶段一】" becomes "subgraph s1[阶段一]".
        const bool wide = t.captured(3) != u"["_s || t.captured(5) != u"]"_s;
        if (!wide && (LabelText::isQuoted(title) || !LabelText::needsQuotes(title)))
            return line.toString();
        const QString fixed =
            LabelText::isQuoted(title) || !LabelText::needsQuotes(title) ? title : LabelText::quoted(title);
        return lead + t.captured(1) + t.captured(2) + u'[' + fixed + u']' + tail;
    }
    // A plain title is quoted only for syntax characters or wide punctuation: "subgraph 阶段：一"
    // becomes subgraph "阶段：一".
    if (!LabelText::needsQuotes(rest) && !hasWidePunctuation(rest))
        return line.toString();
    return lead + LabelText::quoted(rest) + tail;
}

QString styling(QStringView line, bool endRenamed)
{
    QString out = line.toString();
    // The swaps cover the whole line, including any quoted text in it.
    out.replace(u'：', u':');
    out.replace(u'；', u';');
    out.replace(u'，', u',');
    out.replace(u'＃', u'#');
    if (endRenamed) {
        // Only a whole "end" token after whitespace or a comma, and before whitespace, a comma,
        // ";" or the line end, is renamed: "class A,end done" becomes "class A,end_ done", while
        // "endpoint" is kept.
        static const QRegularExpression endId(u"(?<=[\\s,])end(?=[\\s,;]|$)"_s);
        out.replace(endId, StatementRepair::endNodeId());
    }
    return out;
}

} // namespace LineRules
