#pragma once

#include "flowchart/LineEdits.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// Reads one flowchart statement line ("A[label] -->|text| B & C; D --> E") the way Mermaid's lexer
// splits it into nodes and links, and lists the edits that make it parse: labels with brackets,
// bars or quotes get quoted, look-alike arrows and bars become Mermaid's, ids with spaces or the
// keyword "end" get a usable id, a trailing ": label" becomes an edge label.
namespace StatementRepair {

// One mention of a node in the statement.
struct NodeUse {
    QString writtenId;   // as the model wrote it ("Start Node", "end")
    QString id;          // as it is written after the repair ("Start_Node", "end_")
    qsizetype idEnd = 0; // where a shape may be inserted after the repaired id
    bool hasShape = false;
};

struct Result {
    QList<LineEdit> edits;
    QList<NodeUse> nodes;
};

// The edits for a statement line, or nothing when the line is not a statement this reader
// understands; such a line is left as written.
std::optional<Result> repairStatement(QStringView line);

// The id used for a node the model called `end`, which the lexer reads as the end of a subgraph.
QString endNodeId();

} // namespace StatementRepair
