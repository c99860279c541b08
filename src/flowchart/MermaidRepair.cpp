/*
 * Extracts the code lines from the answer, then fixes the flowchart header or adds one. It reads
 * every later line once: subgraph lines are rewritten on the spot, styling lines are noted, and
 * statements are parsed into edit lists. Edits are applied only after all lines are read, because
 * labelling renamed nodes needs the whole diagram. Styling lines go last because they rename "end"
 * only when some statement used it as a node.
 */
#include "flowchart/MermaidRepair.h"

#include "flowchart/CodeExtraction.h"
#include "flowchart/LineRules.h"
#include "flowchart/StatementRepair.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace MermaidRepair {
namespace {

// Lines longer than this are left as written: no model writes them, and the statement reader
// should not be what a hostile answer spends its time in.
constexpr qsizetype longestRepairedLine = 20000;

bool isSubgraphEnd(QStringView line)
{
    const QStringView t = line.trimmed();
    // A lone "end" closes a subgraph and must not be read as a node named end.
    return t == u"end" || t == u"end;";
}

// The edits in result hold positions in the line as written, so they must be applied to that
// unchanged line.
struct Statement {
    qsizetype line = 0;
    StatementRepair::Result result;
};

// A node whose id had to change (a space in it, or "end") keeps its written name as its label
// when no line gives it one: the first mention gets "[name]".
void labelRenamedNodes(QList<Statement> &statements)
{
    // A name that carries a shape anywhere already has a label, so it gets no added one.
    QSet<QString> shaped;
    for (const Statement &statement : statements) {
        for (const auto &node : statement.result.nodes) {
            if (node.hasShape)
                shaped.insert(node.writtenId);
        }
    }
    QSet<QString> labelled;
    for (Statement &statement : statements) {
        for (const auto &node : statement.result.nodes) {
            // With "Start Node --> B" and a later "Start Node --> C", only the first mention
            // becomes "Start_Node[Start Node]"; the insertion at idEnd sorts after the id edit
            // that ends there.
            if (node.id == node.writtenId || shaped.contains(node.writtenId) || labelled.contains(node.writtenId))
                continue;
            statement.result.edits.append(LineEdit{node.idEnd, node.idEnd, u'[' + node.writtenId + u']'});
            labelled.insert(node.writtenId);
        }
    }
}

QStringList repairedLines(QStringList lines)
{
    qsizetype first = 0;
    // Leading blank lines and %% comments or directives are passed over, so an added header lands
    // after them.
    while (first < lines.size() && (lines[first].trimmed().isEmpty() || lines[first].trimmed().startsWith(u"%%")))
        ++first;
    // Code made only of blanks and comments, or code of another diagram kind, comes back
    // unchanged.
    if (first >= lines.size() || LineRules::opensOtherDiagram(lines[first]))
        return lines;
    if (CodeExtraction::isFlowchartHeader(lines[first]))
        lines[first] = LineRules::header(lines[first]);
    else
        lines.insert(first, u"flowchart TD"_s);

    QList<Statement> statements;
    QList<qsizetype> styled;
    bool endRenamed = false;
    for (qsizetype i = first + 1; i < lines.size(); ++i) {
        const QString &line = lines[i];
        const QStringView t = QStringView(line).trimmed();
        // Blank lines, comments, subgraph ends and over-long lines are never parsed or edited.
        if (t.isEmpty() || t.startsWith(u"%%") || isSubgraphEnd(line) || line.size() > longestRepairedLine)
            continue;
        if (const auto keyword = LineRules::keywordOf(line)) {
            if (*keyword == u"subgraph")
                lines[i] = LineRules::subgraph(line);
            else if (*keyword != u"direction" && !keyword->startsWith(u"acc"))
                styled.append(i);
            continue;
        }
        // A line that does not parse as a statement is left as written.
        if (auto result = StatementRepair::repairStatement(line)) {
            for (const auto &node : result->nodes)
                endRenamed = endRenamed || node.writtenId == u"end";
            statements.append(Statement{i, std::move(*result)});
        }
    }
    labelRenamedNodes(statements);
    for (const Statement &statement : statements)
        lines[statement.line] = withEdits(lines[statement.line], statement.result.edits);
    for (const qsizetype i : styled)
        lines[i] = LineRules::styling(lines[i], endRenamed);
    return lines;
}

} // namespace

std::optional<QString> repaired(const QString &answer)
{
    const QStringList code = CodeExtraction::codeLines(answer);
    if (code.isEmpty())
        return std::nullopt;
    return repairedLines(code).join(u'\n');
}

} // namespace MermaidRepair
