#pragma once

#include <QString>
#include <QStringView>

// What may stand unquoted in a Mermaid label, and how to quote what may not. Shared by node
// shapes, edge labels and subgraph titles, which all go through the same text rules of the lexer.
namespace LabelText {

// True when the text is one properly quoted string ("…" with no quote inside) or a Markdown
// string ("`…`"); such a label is left exactly as written.
bool isQuoted(QStringView text);

// True when the unquoted text holds a character the flowchart lexer reads as syntax: a bracket,
// a bar or a double quote.
bool needsQuotes(QStringView text);

// The text as one quoted string. Quotes the model put around the whole text are kept as the
// delimiters; any other double quote becomes Mermaid's #quot; entity.
QString quoted(QStringView text);

} // namespace LabelText
