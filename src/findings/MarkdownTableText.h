#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

// The line-level pieces of reading a markdown table as models write it: pipes at the ends
// optional, `\|` inside a cell, `<br>` for line breaks and emphasis around words.
namespace MarkdownTableText {

// The cells of a line that holds at least one unescaped pipe, trimmed, with `\|` turned into a
// plain pipe; nothing for any other line. A pipe at either end of the line bounds the row
// rather than adding an empty cell.
std::optional<QStringList> splitRow(QStringView line);

// True for the |---|:--:| row under a header: every cell dashes with optional colons, at least
// one of them not empty.
bool isDelimiterRow(const QStringList &cells);

// A cell's text without markdown: <br> becomes a line break, bold, italic, strike-through and
// code markers go, the common HTML entities and backslash escapes are resolved, and every
// line is trimmed.
QString plainCellText(const QString &cell);

} // namespace MarkdownTableText
