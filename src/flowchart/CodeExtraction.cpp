#include "flowchart/CodeExtraction.h"

#include <QList>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace CodeExtraction {
namespace {

struct Fence {
    QChar mark;
    qsizetype length = 0;
    QString info;
};

// A fence line: three or more backticks or tildes, then an optional info word ("mermaid").
std::optional<Fence> fenceOf(QStringView line)
{
    const QStringView t = line.trimmed();
    if (t.size() < 3 || (t[0] != u'`' && t[0] != u'~'))
        return std::nullopt;
    qsizetype n = 0;
    while (n < t.size() && t[n] == t[0])
        ++n;
    if (n < 3)
        return std::nullopt;
    return Fence{t[0], n, t.mid(n).trimmed().toString().toLower()};
}

bool closes(const Fence &open, QStringView line)
{
    const auto fence = fenceOf(line);
    return fence && fence->mark == open.mark && fence->length >= open.length && fence->info.isEmpty();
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

// Code taken without a closing fence around it: the prose after the last statement goes.
QStringList withoutTrailingProse(QStringList lines)
{
    while (!lines.isEmpty() && !looksLikeCode(lines.last()))
        lines.removeLast();
    return lines;
}

// From the first header on; before it only comments and directives ("%%{init…}%%") are code.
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
        if (lines[i].trimmed().startsWith(u"%%"))
            kept.append(lines[i]);
    }
    return kept + lines.mid(header);
}

struct Block {
    QStringList lines;
    QString info;
    bool closed = false;
};

QList<Block> fencedBlocks(const QStringList &lines)
{
    QList<Block> blocks;
    std::optional<Fence> open;
    for (const QString &line : lines) {
        if (!open) {
            open = fenceOf(line);
            if (open)
                blocks.append(Block{{}, open->info, false});
        } else if (closes(*open, line)) {
            blocks.last().closed = true;
            open.reset();
        } else {
            blocks.last().lines.append(line);
        }
    }
    return blocks;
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
    if (hasSentencePunctuation(t))
        return false;
    // A node on its own: one word, perhaps with a shape ("甲方[甲方签约]"); prose has spaces
    // between words or sentence punctuation.
    const qsizetype space = t.indexOf(u' ');
    const qsizetype shape = t.indexOf(QRegularExpression(u"[\\[\\(\\{（【>]"_s));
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
        if (!chosen && block.info.startsWith(u"mermaid"))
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
    QStringList code;
    if (chosen) {
        code = fromHeader(chosen->lines);
        if (!chosen->closed)
            code = withoutTrailingProse(code);
    } else {
        code = withoutTrailingProse(fromHeader(lines));
    }
    code = trimmedBlankEnds(code);
    // A lone word is no evidence of a diagram ("好的"); a header or a link is.
    bool anyCode = false;
    for (const QString &line : code)
        anyCode = anyCode || isFlowchartHeader(line) || hasLinkMark(line);
    return anyCode ? code : QStringList{};
}

} // namespace CodeExtraction
