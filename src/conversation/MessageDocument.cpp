/*
 * Renders one chat message as a rich-text document read from Markdown. setContent normalizes the
 * text, shows a placeholder when nothing readable is left and otherwise parses GitHub-flavoured
 * Markdown with HTML turned off, falling back to plain text when the parser yields an empty
 * document. contentBlocks splits the same normalized text into blocks at blank lines while keeping
 * fenced code whole. loadResource returns nothing for every request.
 */
#include "conversation/MessageDocument.h"

#include "core/L.h"

#include <QFont>
#include <QPalette>
#include <QTextCursor>
#include <QTextDocumentFragment>

using namespace Qt::StringLiterals;

MessageDocument::MessageDocument(QObject *parent)
    : QTextDocument(parent)
{
    setDocumentMargin(0);
}

QString MessageDocument::placeholderText()
{
    return L::text(u"（AI正在准备内容）"_s, u"(AI is preparing content)"_s);
}

QString MessageDocument::normalizedMarkdown(const QString &content)
{
    // Whitespace-only input becomes an empty string, which setContent turns into the placeholder
    // and contentBlocks into no blocks.
    if (content.trimmed().isEmpty())
        return {};
    // Paragraphs are trimmed and blank ones dropped; the text is then read as one document, so a
    // code block or a list with blank lines inside stays whole.
    QString text = content;
    text.replace(u"\r\n"_s, u"\n"_s);
    // "a\n\n\n\nb" splits into "a", "" and "b"; the empty part is dropped and the result is
    // "a\n\nb".
    const QStringList paragraphs = text.split(u"\n\n"_s);
    QStringList kept;
    kept.reserve(paragraphs.size());
    for (const QString &paragraph : paragraphs) {
        // Only line breaks are cut at the ends: leading spaces carry meaning inside code blocks.
        qsizetype begin = 0;
        qsizetype end = paragraph.size();
        while (begin < end && paragraph[begin] == u'\n')
            ++begin;
        // The end may lose any whitespace: "  x  \n" keeps its two leading spaces and becomes "
        // x".
        while (end > begin && paragraph[end - 1].isSpace())
            --end;
        if (paragraph.mid(begin, end - begin).trimmed().isEmpty())
            continue;
        kept.append(paragraph.mid(begin, end - begin));
    }
    return kept.join(u"\n\n"_s);
}

void MessageDocument::setContent(const QString &content)
{
    const QString markdown = normalizedMarkdown(content);
    if (markdown.isEmpty()) {
        setPlainText(placeholderText());
        return;
    }
    setBlock(markdown);
}

void MessageDocument::setBlock(const QString &markdown)
{
    setMarkdown(markdown, MarkdownFeatures(MarkdownDialectGitHub | MarkdownNoHTML));
    // Parsing can produce an empty document from text that is not empty; the raw text is then
    // shown as it is.
    if (isEmpty())
        setPlainText(markdown.trimmed()); // nothing readable came out of the parser
}

QStringList MessageDocument::contentBlocks(const QString &content)
{
    const QString markdown = normalizedMarkdown(content);
    if (markdown.isEmpty())
        return {};
    QStringList blocks;
    QString current;
    bool inFence = false;
    const QStringList lines = markdown.split(u'\n');
    for (const QString &line : lines) {
        const QString trimmed = line.trimmed();
        // A line starting with ``` or ~~~ toggles the fence, so a blank line between two such
        // lines stays inside the current block.
        if (trimmed.startsWith(u"```"_s) || trimmed.startsWith(u"~~~"_s))
            inFence = !inFence;
        // Outside a fence a blank line closes the block; whitespace-only blocks are never
        // returned.
        if (!inFence && trimmed.isEmpty()) {
            if (!current.trimmed().isEmpty())
                blocks.append(current);
            current.clear();
            continue;
        }
        if (!current.isEmpty())
            current += u'\n';
        current += line;
    }
    if (!current.trimmed().isEmpty())
        blocks.append(current);
    return blocks;
}

// Returning nothing means images or other resources named in a message are never loaded.
QVariant MessageDocument::loadResource(int, const QUrl &)
{
    return {};
}
