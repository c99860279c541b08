#pragma once

#include <QString>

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

} // namespace MermaidPage
