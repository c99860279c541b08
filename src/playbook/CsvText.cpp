/*
 * Splits comma-separated text into rows and writes one row back. The reader makes a single pass
 * with a quoted flag, a count of text lines and a lambda that closes each row. A line break inside
 * quotes stays in the field, and each row records the line it began on.
 */
#include "playbook/CsvText.h"

using namespace Qt::StringLiterals;

namespace CsvText {

std::optional<QList<Row>> read(const QString &text, int *unclosedAt)
{
    QList<Row> rows;
    Row current;
    QString field;
    bool quoted = false;
    bool fieldStarted = false;
    int line = 1;
    int quoteOpenedAt = 0;
    current.line = 1;
    // Closes the row: the pending field becomes its last, a row of one empty field (a blank line)
    // is dropped, and the next row starts on the current line, which the caller has already
    // advanced.
    const auto endRow = [&] {
        current.fields.append(field);
        field.clear();
        fieldStarted = false;
        const bool blank = current.fields.size() == 1 && current.fields.constFirst().isEmpty();
        if (!blank)
            rows.append(current);
        current = Row{line, {}};
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == u'"') {
                // Inside quotes, a doubled quote is one literal quote. A single quote closes the
                // quotes, and anything after it is still added to the same field.
                if (i + 1 < text.size() && text.at(i + 1) == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                if (c == u'\n')
                    ++line;
                field += c;
            }
            continue;
        }
        // A quote opens a quoted field only as the field's first character. Later in a field it is
        // kept as text.
        if (c == u'"' && !fieldStarted) {
            quoted = true;
            fieldStarted = true;
            quoteOpenedAt = line;
        } else if (c == u',') {
            current.fields.append(field);
            field.clear();
            fieldStarted = false;
        } else if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') {
            // The LF that follows ends the row.
        } else if (c == u'\n') {
            ++line;
            endRow();
        } else {
            field += c;
            fieldStarted = true;
        }
    }
    if (quoted) {
        if (unclosedAt)
            *unclosedAt = quoteOpenedAt;
        return std::nullopt;
    }
    // Ends a last row that has no trailing line break. After a line break endRow has already run
    // and nothing is pending, so no empty row is added. Example: "a," ends as "a" and an empty
    // field.
    if (fieldStarted || !current.fields.isEmpty() || !field.isEmpty())
        endRow();
    return rows;
}

QString row(const QStringList &fields)
{
    QStringList written;
    written.reserve(fields.size());
    for (const QString &field : fields) {
        const bool mustQuote = field.contains(u',') || field.contains(u'"') || field.contains(u'\n') ||
                               field.contains(u'\r') || field.startsWith(u' ') || field.endsWith(u' ');
        // Example: the field say "hi" is written as "say ""hi""".
        written.append(mustQuote ? u'"' + QString(field).replace(u"\""_s, u"\"\""_s) + u'"' : field);
    }
    return written.join(u',') + u"\r\n"_s;
}

} // namespace CsvText
