#pragma once

#include <QString>
#include <QStringList>

// Finds the diagram code in a model's whole answer: the content of its code fence (wherever the
// fence stands) or, without a fence, the lines from the diagram header on, without the prose the
// model wrote around them.
namespace CodeExtraction {

// The code lines, in order and unchanged, or an empty list when the answer holds no code. Lines
// are split on \n with any \r removed; leading and trailing blank lines are dropped.
QStringList codeLines(const QString &answer);

// True when the line opens a flowchart: "flowchart" or "graph" in any letter case as its first word.
bool isFlowchartHeader(QStringView line);

// True when the line could be a Mermaid statement rather than a sentence of prose.
bool looksLikeCode(QStringView line);

} // namespace CodeExtraction
