#include "reporting/DocxTableGrid.h"

#include <QStringView>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace DocxTableGrid {

namespace {

// A dot and the gap after it.
constexpr double markEm = 0.9;
// Bold text (the header row) runs a little wider.
constexpr double boldFactor = 1.08;

// Characters an East Asian font sets a full em wide; a line may break before and after each.
bool isWide(char32_t c)
{
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) || (c >= 0x3041 && c <= 0x33FF) ||
           (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
           (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1FAFF) ||
           (c >= 0x20000 && c <= 0x3FFFD);
}

// Rough advances of a proportional Latin font, in em.
double advance(char32_t c)
{
    if (isWide(c))
        return 1.0;
    if (c == U' ' || c == U'\u00A0')
        return 0.28;
    if (QStringView(u"iljtfI.,;:'!|()[]").contains(QChar(c)))
        return 0.3;
    if (c >= U'A' && c <= U'Z')
        return 0.67;
    if (c == U'm' || c == U'w' || c == U'M' || c == U'W')
        return 0.85;
    return 0.55;
}

// What a column's cells ask for, in em: the widest word that cannot break, and the width of the
// text on one line (the widest line, where the cell breaks lines itself).
struct Need {
    double word = 0;
    double line = 0;
};

// In a header, East Asian characters do not break between each other either: its words stay whole.
Need measure(const ReportRuns &runs, bool header)
{
    Need need;
    double word = 0;
    double line = 0;
    // The next character joins the word before it: after a dot or a no-break space (the report
    // page puts one between a dot and its level word), where no line may break.
    bool glued = false;
    const auto endWord = [&] {
        need.word = std::max(need.word, word);
        word = 0;
    };
    const auto endLine = [&] {
        endWord();
        need.line = std::max(need.line, line);
        line = 0;
    };
    for (const ReportRun &run : runs) {
        if (run.lineBreak) {
            endLine();
            glued = false;
            continue;
        }
        if (!run.mark.isEmpty()) {
            if (!glued)
                endWord();
            word += markEm;
            line += markEm;
            glued = true;
            continue;
        }
        const double scale = header || run.bold ? boldFactor : 1.0;
        const QList<uint> characters = run.text.toUcs4();
        for (const uint c : characters) {
            if (c == U'\n') {
                endLine();
                glued = false;
                continue;
            }
            const double width = advance(c) * scale;
            line += width;
            if (c == U' ' || c == U'\t') {
                endWord();
                glued = false;
                continue;
            }
            if (isWide(c) && !header) {
                if (!glued)
                    endWord();
                word += width;
                endWord();
                glued = false;
                continue;
            }
            word += width;
            glued = c == U'\u00A0';
        }
    }
    endLine();
    return need;
}

} // namespace

QList<int> columnWidths(const QList<QList<ReportRuns>> &rows, int headerRows, int width)
{
    qsizetype columns = 0;
    for (const QList<ReportRuns> &row : rows)
        columns = std::max(columns, row.size());
    if (columns == 0)
        return {};

    // Per column in twips: the least it may have (the widest word; a word longer than a third of
    // the table, such as a web address, may break), the most it can use (every cell on one line)
    // and what it typically holds (the mean of its cells' lines).
    const double longestWord = width / 3.0;
    QList<double> least(columns, 0), most(columns, 0), typical(columns, 0);
    QList<int> counted(columns, 0);
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const bool header = r < headerRows;
        for (qsizetype c = 0; c < rows[r].size(); ++c) {
            const Need need = measure(rows[r][c], header);
            least[c] = std::max(least[c], std::min(need.word * emTwips, longestWord));
            most[c] = std::max(most[c], need.line * emTwips);
            if (!header) {
                typical[c] += need.line * emTwips;
                ++counted[c];
            }
        }
    }
    for (qsizetype c = 0; c < columns; ++c) {
        // One em at least, so that an empty column is still a column.
        least[c] = std::max(least[c], emTwips) + cellMarginsTwips;
        most[c] = std::max(most[c] + cellMarginsTwips, least[c]);
        typical[c] = counted[c] ? std::clamp(typical[c] / counted[c] + cellMarginsTwips, least[c], most[c]) : least[c];
    }

    const double leastSum = std::accumulate(least.cbegin(), least.cend(), 0.0);
    const double mostSum = std::accumulate(most.cbegin(), most.cend(), 0.0);
    const double typicalExtra = std::accumulate(typical.cbegin(), typical.cend(), 0.0) - leastSum;
    QList<double> exact(columns);
    for (qsizetype c = 0; c < columns; ++c) {
        if (mostSum <= width) // everything fits on one line: the spare width in proportion
            exact[c] = most[c] * width / mostSum;
        else if (leastSum >= width) // not even the words fit: all shrink alike
            exact[c] = least[c] * width / leastSum;
        else if (typicalExtra > 0)
            exact[c] = least[c] + (width - leastSum) * (typical[c] - least[c]) / typicalExtra;
        else
            exact[c] = least[c] * width / leastSum;
    }

    // Whole twips that still add up to the width: the rounding goes to the widest column.
    QList<int> widths(columns);
    for (qsizetype c = 0; c < columns; ++c)
        widths[c] = std::max(1, static_cast<int>(std::lround(exact[c])));
    const int rest = width - std::accumulate(widths.cbegin(), widths.cend(), 0);
    *std::max_element(widths.begin(), widths.end()) += rest;
    return widths;
}

} // namespace DocxTableGrid
