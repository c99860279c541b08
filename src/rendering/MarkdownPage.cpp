#include "rendering/MarkdownPage.h"

#include "rendering/BundledScripts.h"
#include "rendering/PagePieces.h"

using namespace Qt::StringLiterals;

namespace MarkdownPage {

QString html(const QString &markdown, const QString &scriptDirectory)
{
    using PagePieces::piece;
    return PagePieces::head(u"hidden"_s) + piece(u"markdown-head.html"_s) +
           BundledScripts::scriptTag(scriptDirectory, BundledScripts::dompurify) + u"\n    "_s +
           BundledScripts::scriptTag(scriptDirectory, BundledScripts::marked) + piece(u"markdown-body-open.html"_s) +
           QString::fromLatin1(markdown.toUtf8().toBase64()) + piece(u"markdown-body-close.html"_s);
}

} // namespace MarkdownPage
