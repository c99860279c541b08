#include "rendering/MarkdownPage.h"

#include "rendering/BundledScripts.h"
#include "rendering/PagePieces.h"

using namespace Qt::StringLiterals;

namespace MarkdownPage {

std::optional<QString> bundledScriptBase64(const QString &named, const QString &directory)
{
    return BundledScripts::base64OfScript(directory, named, 256, u"[Placeholder]"_s);
}

namespace {

QString scriptTag(const std::optional<QString> &base64, const QString &open, const QString &close,
                  const QString &cdnPath)
{
    if (base64)
        return open + *base64 + close;
    return u"<script src=\""_s + QString::fromUtf16(BundledScripts::cdnBaseURL) + cdnPath + u"\"></script>"_s;
}

} // namespace

QString html(const QString &markdown, const QString &scriptDirectory)
{
    using PagePieces::piece;
    return piece(u"markdown-head.html"_s) +
           scriptTag(bundledScriptBase64(u"dompurify.min"_s, scriptDirectory), piece(u"markdown-purify-open.html"_s),
                     piece(u"markdown-purify-close.html"_s), u"/npm/dompurify@3.0.6/dist/purify.min.js"_s) +
           u"\n    "_s +
           scriptTag(bundledScriptBase64(u"marked.min"_s, scriptDirectory), piece(u"markdown-marked-open.html"_s),
                     piece(u"markdown-marked-close.html"_s), u"/npm/marked@12.0.2/marked.min.js"_s) +
           piece(u"markdown-body-open.html"_s) + QString::fromLatin1(markdown.toUtf8().toBase64()) +
           piece(u"markdown-body-close.html"_s);
}

} // namespace MarkdownPage
