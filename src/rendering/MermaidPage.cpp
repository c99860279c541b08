#include "rendering/MermaidPage.h"

#include "rendering/BundledScripts.h"
#include "rendering/PagePieces.h"

using namespace Qt::StringLiterals;

namespace MermaidPage {

QString escapedForTemplateString(const QString &code)
{
    QString escaped = code;
    escaped.replace(u"\\"_s, u"\\\\"_s);
    escaped.replace(u"`"_s, u"\\`"_s);
    escaped.replace(u"${"_s, u"\\${"_s);
    // The string sits inside a script element: a "</script" or "<!--" in the code would end that
    // element (or stop it from ending) and let the answer write its own HTML. The page reads \x3C
    // as "<", so no "<" appears there at all.
    escaped.replace(u"<"_s, u"\\x3C"_s);
    return escaped;
}

namespace {

// From the doctype to the end of the page's styles.
QString styledHead(MermaidWebViewLayout layout)
{
    using PagePieces::piece;
    const bool zoom = layout == MermaidWebViewLayout::zoom;
    return PagePieces::head(zoom ? u"auto"_s : u"hidden"_s) + piece(u"mermaid-head-padding.html"_s) +
           (zoom ? u"24px"_s : u"12px"_s) + piece(u"mermaid-head-svg.html"_s) +
           piece(zoom ? u"mermaid-svg-zoom.css"_s : u"mermaid-svg-inline.css"_s) + piece(u"mermaid-node-styles.html"_s);
}

} // namespace

QString html(const QString &diagram, MermaidWebViewLayout layout, const QString &scriptDirectory, Check check)
{
    using PagePieces::piece;
    return styledHead(layout) + BundledScripts::scriptTag(scriptDirectory, BundledScripts::mermaid) +
           piece(u"mermaid-script-open.html"_s) + escapedForTemplateString(diagram) +
           piece(u"mermaid-script-close.html"_s) + (check == Check::parseFirst ? u"true"_s : u"false"_s) +
           piece(u"mermaid-script-end.html"_s) + piece(u"mermaid-body.html"_s);
}

QString restoredHtml(const QString &drawnDiagram, MermaidWebViewLayout layout)
{
    using PagePieces::piece;
    return styledHead(layout) + piece(u"mermaid-restored-open.html"_s) +
           PagePieces::encodedConstant(u"drawnDiagram"_s, drawnDiagram) + piece(u"mermaid-restored-close.html"_s) +
           piece(u"mermaid-body.html"_s);
}

} // namespace MermaidPage
