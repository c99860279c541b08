/*
 * Assembles the markdown pages as strings from shared head and body pieces. html() loads
 * DOMPurify, then marked, and embeds the text for the render piece, while restoredHtml() embeds
 * HTML already cleaned and leaves out both libraries and the render piece.
 */
#include "rendering/MarkdownPage.h"

#include "rendering/BundledScripts.h"
#include "rendering/PagePieces.h"

using namespace Qt::StringLiterals;

namespace MarkdownPage {

QString html(const QString &markdown, const QString &scriptDirectory)
{
    using PagePieces::piece;
    // The pieces are concatenated in page order: library tags, then the encoded text constant,
    // then the render piece and the closing piece.
    return PagePieces::head(u"hidden"_s) + piece(u"markdown-head.html"_s) +
           BundledScripts::scriptTag(scriptDirectory, BundledScripts::dompurify) + u"\n    "_s +
           BundledScripts::scriptTag(scriptDirectory, BundledScripts::marked) + piece(u"markdown-body-open.html"_s) +
           PagePieces::encodedConstant(u"markdown"_s, markdown) + piece(u"markdown-render.html"_s) +
           piece(u"markdown-body-close.html"_s);
}

QString updateScript(const QString &markdown)
{
    // Both pages have the decoder (every encoded constant brings it); only html()'s shows a text.
    return u"typeof showMarkdown === 'function' && showMarkdown(decodeBase64Unicode('"_s +
           QString::fromLatin1(markdown.toUtf8().toBase64()) + u"'))"_s;
}

QString restoredHtml(const QString &shownContent)
{
    using PagePieces::piece;
    // No script tag and no markdown-render piece: this page only puts shownContent in place.
    return PagePieces::head(u"hidden"_s) + piece(u"markdown-head.html"_s) + piece(u"markdown-body-open.html"_s) +
           PagePieces::encodedConstant(u"shownContent"_s, shownContent) + piece(u"markdown-body-close.html"_s);
}

} // namespace MarkdownPage
