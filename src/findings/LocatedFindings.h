#pragma once

#include "core/CancellationToken.h"
#include "core/Records.h"
#include "findings/Finding.h"
#include "findings/QuoteLocator.h"

#include <QList>

#include <optional>

// One finding of the audits and where its quotes are in the contract.
struct FindingRow {
    Finding finding;
    FindingLocation location;

    // The contract spans of the quotes that were found (exactly or approximately), in quote order.
    QList<QuoteLocation> spans() const;
    // The span the contract scrolls to: the best quote's; nothing for a finding not found.
    std::optional<QuoteLocation> bestSpan() const;

    friend bool operator==(const FindingRow &, const FindingRow &) = default;
};

struct FindingCounts {
    int total = 0;
    int located = 0; // exact locations only
    int approximate = 0;
    int notFound = 0;

    friend bool operator==(const FindingCounts &, const FindingCounts &) = default;
};

// The findings of a review's three audits, located in its contract: what the findings screen
// lists and what every export tabulates and annotates.
namespace LocatedFindings {

// The findings of the three audits located in the contract (not located when it is empty),
// sorted for display. Blocking: run it on a worker. Stops early with what it has once
// `cancellation` is cancelled; throws what the parser or locator throws.
QList<FindingRow> rows(const ReviewOutputs &outputs, const QString &contract,
                       const CancellationToken &cancellation = {});
// The display order: level, then audit, then number; equal keys keep the answer's order.
void sortForDisplay(QList<FindingRow> &rows);
FindingCounts countsOf(const QList<FindingRow> &rows);

} // namespace LocatedFindings
