#pragma once

#include <QString>

#include <optional>

// Turns a model's flowchart answer into Mermaid code that mermaid 10.9 parses. The answer may
// wrap the code in a fence and prose, and the code may carry the slips models make (brackets
// inside labels, look-alike arrows and bars, a node called "end", no header…). Only what is
// broken is touched: a diagram that parses comes back unchanged, every line and label is kept,
// and repairing the result again changes nothing.
namespace MermaidRepair {

// The code to draw, or nothing when the answer holds no diagram code at all. Time and memory
// grow linearly with the answer.
std::optional<QString> repaired(const QString &answer);

} // namespace MermaidRepair
