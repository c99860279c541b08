#pragma once

#include "reporting/ReportDocument.h"

#include <QList>

// The column widths of a report table in Word, from its content, as a browser lays out a table
// of automatic layout: each column at least as wide as its longest unbreakable word (a header
// cell's words each on one line, so "风险等级" never wraps), and the rest of the width shared in
// proportion to how much more text a column typically holds. A number column stays narrow and a
// column of quotes gets the room. Text widths are estimated from the characters (East Asian
// characters one em, Latin ones about half), which is all a table's proportions need.
namespace DocxTableGrid {

// The table text's size (the Table Text style: 9.5 pt, as in the PDF) and the left and right
// cell margins of the table style, in twips.
inline constexpr double emTwips = 190;
inline constexpr int cellMarginsTwips = 2 * 108;

// In twips, one per column of the widest row, summing to width.
QList<int> columnWidths(const QList<QList<ReportRuns>> &rows, int headerRows, int width);

} // namespace DocxTableGrid
