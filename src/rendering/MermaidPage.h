#pragma once

#include <QString>
#include <QStringView>

// How a diagram page sits in its view: `inline` grows with the diagram inside the results pane
// (no page scrolling, no magnification); `zoom` fills the zoom sheet, scrolls and magnifies.
enum class MermaidWebViewLayout { inline_, zoom };

// The Mermaid page: mermaid draws the diagram, then node borders and edges are recoloured from the
// node fills, and the page reports its content height to the view.
//
// The page first asks mermaid to parse the code and draws only code that parses, then says whether
// it drew, or the parser's error (diagramStatus message); mermaid's own error picture never shows.
// Drawing directly, as mermaid alone would (its error picture included, and no status), exists to
// measure what the check costs and to compare drawings.
namespace MermaidPage {

enum class Check { parseFirst, none };

// The code written inside a JavaScript template string so that the page receives it unchanged:
// backslashes doubled, backticks and "${" escaped, and "<" written as \x3C so that nothing in the
// code can close the script element it stands in.
QString escapedForTemplateString(const QString &code);

// The complete page for a diagram in the given layout; the library as for the markdown page.
QString html(const QString &diagram, MermaidWebViewLayout layout, const QString &scriptDirectory,
             Check check = Check::parseFirst);

// Evaluated in a page built by html() or restoredHtml(): the markup of the drawing in the diagram
// element, as a string (null while nothing has been drawn).
inline constexpr QStringView drawnDiagramScript =
    u"(() => { const d = document.getElementById('diagram');"
    u" return d && d.querySelector(':scope > svg') ? d.innerHTML : null; })()";

// The same document built from that markup, for a page the engine discarded: the drawing goes back
// into the diagram element without mermaid, so the library is not loaded and nothing is parsed or
// laid out by it again. The drawing stays as it was made (in the colours of the scheme it was made
// in), as it would have on a page that was never put away. It travels base64-encoded, under the
// same policy, which runs none of its markup as script.
QString restoredHtml(const QString &drawnDiagram, MermaidWebViewLayout layout);

} // namespace MermaidPage
