#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Comma-separated text as spreadsheets write and read it: fields separated by commas, rows by
// CRLF or LF; a field holding a comma, a quote or a line break is quoted, its quotes doubled.
namespace CsvText {

struct Row {
    // The line of the text the row starts on (1-based): what a message about the row names.
    int line = 0;
    QStringList fields;
};

// The rows of a text (a lone trailing line break ends the last row; blank lines are skipped).
// Nothing when a quoted field is never closed; `line` then holds where it opened.
std::optional<QList<Row>> read(const QString &text, int *unclosedAt = nullptr);

// One row, fields quoted where they must be, ended by CRLF.
QString row(const QStringList &fields);

} // namespace CsvText
