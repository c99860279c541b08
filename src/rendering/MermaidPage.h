#pragma once

#include <QString>

// How a diagram page sits in its view: `inline` grows with the diagram inside the results pane
// (no page scrolling, no magnification); `zoom` fills the zoom sheet, scrolls and magnifies.
enum class MermaidWebViewLayout { inline_, zoom };

// The Mermaid page: mermaid draws the diagram, then node borders and edges are recoloured from the
// node fills, and the page reports its content height to the view.
namespace MermaidPage {

// The code written inside a JavaScript template string so that the page receives it unchanged:
// backslashes doubled, backticks and "${" escaped, and "<" written as \x3C so that nothing in the
// code can close the script element it stands in.
QString escapedForTemplateString(const QString &code);

// The complete page for a diagram in the given layout; the library as for the markdown page.
QString html(const QString &diagram, MermaidWebViewLayout layout, const QString &scriptDirectory);

} // namespace MermaidPage
