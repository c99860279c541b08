#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// Repairs for the lines that are not node-and-link statements: the header, subgraph titles and
// the styling lines. Each returns the line unchanged when nothing in it is broken.
namespace LineRules {

// The header with "flowchart"/"graph" in lower case and a direction Mermaid knows: "td" is put in
// upper case, an unknown one ("XY") becomes "TD", a missing one stays missing (Mermaid's default).
QString header(QStringView line);

// True for a line that starts a diagram of another kind (sequenceDiagram, gantt, …), which this
// repair leaves alone.
bool opensOtherDiagram(QStringView line);

// The first word of the line when it is one of the keywords that start a non-statement line.
std::optional<QString> keywordOf(QStringView line);

// "subgraph id[title]" or "subgraph title": a title with brackets, bars, quotes or full-width
// punctuation is quoted.
QString subgraph(QStringView line);

// style/classDef/linkStyle/class: full-width colons, semicolons, commas and hashes become ASCII;
// a node renamed from "end" is renamed here too.
QString styling(QStringView line, bool endRenamed);

} // namespace LineRules
