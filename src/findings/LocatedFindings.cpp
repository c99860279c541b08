/*
 * Parses the review's audit answers into findings, locates each one's quotes with a single
 * QuoteLocator built from the contract, then sorts the rows for display. spans and bestSpan read
 * back the per-quote results stored in a row's location. countsOf tallies rows by their overall
 * status.
 */
#include "findings/LocatedFindings.h"

#include "findings/AuditTableParser.h"

#include <algorithm>
#include <tuple>

QList<QuoteLocation> FindingRow::spans() const
{
    QList<QuoteLocation> found;
    for (const QuoteLocation &quote : location.quotes) {
        // Quotes that were not found, and those of zero length, give no span.
        if (quote.status != QuoteStatus::notFound && quote.length > 0)
            found.append(quote);
    }
    return found;
}

std::optional<QuoteLocation> FindingRow::bestSpan() const
{
    // bestQuote is an index into quotes; a negative or out-of-range value means no span to scroll
    // to.
    if (location.bestQuote < 0 || location.bestQuote >= location.quotes.size())
        return std::nullopt;
    const QuoteLocation &best = location.quotes[location.bestQuote];
    if (best.status == QuoteStatus::notFound || best.length <= 0)
        return std::nullopt;
    return best;
}

namespace LocatedFindings {

QList<FindingRow> rows(const ReviewOutputs &outputs, const QString &contract, const CancellationToken &cancellation)
{
    QList<FindingRow> rows;
    const QList<Finding> findings = AuditTableParser::parse(outputs);
    // With no contract or no findings, each row gets a default location and no locator is built.
    if (contract.isEmpty() || findings.isEmpty()) {
        for (const Finding &finding : findings)
            rows.append({finding, {}});
    } else {
        const QuoteLocator locator(contract);
        for (const Finding &finding : findings) {
            // Checked before each finding; a cancelled call returns the rows so far without
            // sorting them.
            if (cancellation.isCancelled())
                return rows;
            rows.append({finding, locator.locate(finding)});
        }
    }
    sortForDisplay(rows);
    return rows;
}

void sortForDisplay(QList<FindingRow> &rows)
{
    // Keys compare by the enums' underlying values, then by number; stable_sort keeps the parser's
    // order for equal keys.
    std::stable_sort(rows.begin(), rows.end(), [](const FindingRow &a, const FindingRow &b) {
        const auto key = [](const Finding &finding) {
            return std::tuple(int(finding.level), int(finding.stage), finding.number);
        };
        return key(a.finding) < key(b.finding);
    });
}

FindingCounts countsOf(const QList<FindingRow> &rows)
{
    FindingCounts counts;
    counts.total = int(rows.size());
    for (const FindingRow &row : rows) {
        // Each row adds to exactly one of the three counts, chosen by its overall location status.
        switch (row.location.status) {
        case QuoteStatus::located:
            ++counts.located;
            break;
        case QuoteStatus::approximate:
            ++counts.approximate;
            break;
        case QuoteStatus::notFound:
            ++counts.notFound;
            break;
        }
    }
    return counts;
}

} // namespace LocatedFindings
