#include "flowchart/CodeExtraction.h"

#include <QList>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace CodeExtraction {
namespace {

// The info word of a fence line ("mermaid", or empty for a bare fence): three or more backticks
// or tildes, then an optional word. Nothing when the line is no fence.
std::optional<QString> fenceInfo(QStringView line)
{
    const QStringView t = line.trimmed();
    if (t.size() < 3 || (t[0] != u'`' && t[0] != u'~'))
        return std::nullopt;
    qsizetype n = 0;
    while (n < t.size() && t[n] == t[0])
        ++n;
    if (n < 3)
        return std::nullopt;
    return t.mid(n).trimmed().toString().toLower();
}

bool startsWithWord(QStringView line, QStringView word)
{
    if (!line.startsWith(word, Qt::CaseInsensitive))
        return false;
    return line.size() == word.size() || !(line[word.size()].isLetterOrNumber() || line[word.size()] == u'_');
}

bool hasLinkMark(QStringView line)
{
    static const QStringView marks[] = {u"--", u"==", u"-.", u"->", u"=>", u"→", u"—", u"~~~", u"⟶", u"&gt;"};
    for (const QStringView mark : marks) {
        if (line.contains(mark))
            return true;
    }
    return false;
}

bool hasSentencePunctuation(QStringView line)
{
    for (const QChar c : line) {
        if (QStringView(u"。，；！？、,!?").contains(c))
            return true;
    }
    // A colon ends a sentence ("如下:") but three of them attach a class to a node.
    return (line.contains(u':') || line.contains(u'：')) && !line.contains(u":::");
}

QStringList trimmedBlankEnds(QStringList lines)
{
    while (!lines.isEmpty() && lines.first().trimmed().isEmpty())
        lines.removeFirst();
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    return lines;
}

// The prose after the last statement goes, whether a fence closed the code or not: the repaired
// code carries no fence, so its next repair can only judge the lines themselves, and both must
// end at the same line.
QStringList withoutTrailingProse(QStringList lines)
{
    while (!lines.isEmpty() && !looksLikeCode(lines.last()))
        lines.removeLast();
    return lines;
}

// From the first header on; before it only comments and directives ("%%{init…}%%") are code,
// and the blank lines among them stay where they are (the header a repair adds comes after them).
QStringList fromHeader(const QStringList &lines)
{
    qsizetype header = -1;
    for (qsizetype i = 0; i < lines.size() && header < 0; ++i) {
        if (isFlowchartHeader(lines[i]))
            header = i;
    }
    if (header < 0) {
        // No header: keep the statements, without the sentences that introduce them.
        qsizetype first = 0;
        while (first < lines.size() && !looksLikeCode(lines[first]))
            ++first;
        return lines.mid(first);
    }
    QStringList kept;
    for (qsizetype i = 0; i < header; ++i) {
        const QString t = lines[i].trimmed();
        if (t.isEmpty() || t.startsWith(u"%%"))
            kept.append(lines[i]);
    }
    return kept + lines.mid(header);
}

struct Block {
    QStringList lines;
    QString info;
};

// A fence line is never code. A bare one closes the open block whatever its mark or length (models
// close "````" with "```", or "~~~" with "```"); one with an info word opens the next block, also
// when the model never closed the one before.
QList<Block> fencedBlocks(const QStringList &lines)
{
    QList<Block> blocks;
    bool open = false;
    for (const QString &line : lines) {
        const auto info = fenceInfo(line);
        if (!info) {
            if (open)
                blocks.last().lines.append(line);
        } else if (open && info->isEmpty()) {
            open = false;
        } else {
            blocks.append(Block{{}, *info});
            open = true;
        }
    }
    return blocks;
}

QStringList withoutFenceLines(QStringList lines)
{
    lines.removeIf([](const QString &line) { return fenceInfo(line).has_value(); });
    return lines;
}

bool holdsText(const Block &block)
{
    for (const QString &line : block.lines) {
        if (!line.trimmed().isEmpty())
            return true;
    }
    return false;
}

bool holdsFlowchart(const Block &block)
{
    for (const QString &line : block.lines) {
        if (isFlowchartHeader(line))
            return true;
    }
    return false;
}

bool holdsCode(const Block &block)
{
    for (const QString &line : block.lines) {
        if (hasLinkMark(line))
            return true;
    }
    return false;
}

} // namespace

bool isFlowchartHeader(QStringView line)
{
    const QStringView t = line.trimmed();
    return startsWithWord(t, u"flowchart") || startsWithWord(t, u"graph");
}

bool looksLikeCode(QStringView line)
{
    const QStringView t = line.trimmed();
    if (t.isEmpty())
        return false;
    static const QStringView keywords[] = {u"flowchart", u"graph",     u"subgraph", u"end",       u"style", u"classDef",
                                           u"class",     u"linkStyle", u"click",    u"direction", u"%%"};
    for (const QStringView keyword : keywords) {
        if (startsWithWord(t, keyword) || (keyword == u"%%" && t.startsWith(keyword)))
            return true;
    }
    if (hasLinkMark(t))
        return true;
    // A node on its own: one word, perhaps with a shape ("甲方[甲方签约]"); prose has spaces
    // between words or sentence punctuation. A label may hold any punctuation ("E[争议：仲裁]"),
    // so only what stands outside the shape is read for it.
    static const QRegularExpression opener(u"[\\[\\(\\{（【>]"_s);
    const qsizetype shape = t.indexOf(opener);
    qsizetype shapeEnd = t.size() - 1;
    while (shapeEnd > shape && !QStringView(u"])}）】").contains(t[shapeEnd]))
        --shapeEnd;
    const bool shaped = shape > 0 && shapeEnd > shape;
    if (shaped ? hasSentencePunctuation(t.left(shape)) || hasSentencePunctuation(t.mid(shapeEnd + 1))
               : hasSentencePunctuation(t))
        return false;
    const qsizetype space = t.indexOf(u' ');
    return space < 0 || (shape > 0 && shape < space);
}

QStringList codeLines(const QString &answer)
{
    QString text = answer;
    text.remove(u'\r');
    const QStringList lines = text.split(u'\n');
    const QList<Block> blocks = fencedBlocks(lines);
    const Block *chosen = nullptr;
    for (const Block &block : blocks) {
        if (!chosen && block.info.startsWith(u"mermaid") && holdsText(block))
            chosen = &block;
    }
    for (const Block &block : blocks) {
        if (!chosen && holdsFlowchart(block))
            chosen = &block;
    }
    for (const Block &block : blocks) {
        if (!chosen && holdsCode(block))
            chosen = &block;
    }
    QStringList code = withoutTrailingProse(fromHeader(chosen ? chosen->lines : withoutFenceLines(lines)));
    code = trimmedBlankEnds(code);
    // A lone word is no evidence of a diagram ("好的"); a header or a link is.
    bool anyCode = false;
    for (const QString &line : code)
        anyCode = anyCode || isFlowchartHeader(line) || hasLinkMark(line);
    return anyCode ? code : QStringList{};
}

} // namespace CodeExtraction
