#pragma once

#include "findings/ContractIndex.h"
#include "findings/Finding.h"

#include <QList>
#include <QString>

enum class QuoteStatus { located, approximate, notFound };

// Where one quote is in the contract.
struct QuoteLocation {
    QuoteStatus status = QuoteStatus::notFound;
    // The span in the original contract text, in UTF-16 units: from the first character of the
    // quote's first piece to the last of its last piece. Zero length when not found.
    qsizetype start = 0;
    qsizetype length = 0;
    // 1 for an exact match; 1 - edits / reduced quote length for an approximate one; 0 when
    // not found.
    double similarity = 0.0;
    // How many times a located single-piece quote occurs exactly (it is located at the first);
    // 1 for a located quote cut by ellipses or an approximate one, 0 when not found.
    int occurrences = 0;

    friend bool operator==(const QuoteLocation &, const QuoteLocation &) = default;
};

// Where a finding is: the location of each of its quotes, and the best of them, which decides
// the finding's status. An exact location beats an approximate one; of two exact ones the first
// quote wins, of two approximate ones the more similar. A finding without quotes is not found.
struct FindingLocation {
    QuoteStatus status = QuoteStatus::notFound;
    int bestQuote = -1; // index into quotes, -1 when not found
    QList<QuoteLocation> quotes;

    friend bool operator==(const FindingLocation &, const FindingLocation &) = default;
};

// Finds audit quotes in a contract. Build one per review (the contract is reduced and indexed
// once) and query it as often as needed; the queries are const and share no mutable state, so
// one locator may serve several threads.
//
// Both sides are compared reduced (see MatchText), after the quote's clause reference is taken
// off and the quote cut at its own ellipses into pieces that must follow one another. A quote
// found exactly is located; otherwise the best substring within an edit distance of a tenth of
// the reduced quote's length (found with a pigeonhole filter on the index and Myers' bit-vector
// search in the candidate windows) makes it approximate. Quotes shorter than
// minimumApproximateLength reduced characters must match exactly: a tenth of them is no edit at
// all, and short text finds something similar almost anywhere.
class QuoteLocator
{
public:
    static constexpr qsizetype minimumApproximateLength = 10;

    explicit QuoteLocator(const QString &contractText);

    QuoteLocation locate(const QString &quote) const;
    FindingLocation locate(const Finding &finding) const;
    QList<FindingLocation> locate(const QList<Finding> &findings) const;

private:
    struct PieceMatch {
        qsizetype start = 0;
        qsizetype end = 0;
        int distance = 0;
    };

    std::optional<PieceMatch> approximate(std::span<const std::uint32_t> piece, qsizetype from) const;
    QuoteLocation exactly(const std::vector<std::vector<std::uint32_t>> &pieces) const;
    QuoteLocation approximately(const std::vector<std::vector<std::uint32_t>> &pieces) const;
    QuoteLocation locationOf(qsizetype start, qsizetype end) const;

    ContractIndex m_index;
};
