#pragma once

#include "findings/ContractIndex.h"
#include "findings/Finding.h"
#include "findings/SearchBudget.h"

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
// the reduced quote's length (see PieceSearch) makes it approximate. Quotes shorter than
// minimumApproximateLength reduced characters must match exactly: a tenth of them is no edit at
// all, and short text finds something similar almost anywhere.
//
// Cost of one quote of m reduced characters in a contract of n, in the worst case:
// - the exact search reads the contract about once however many pieces the quote has:
//   time O(n + m);
// - the approximate search takes its work from a SearchBudget of stepsPerCharacter·(n + m)
//   steps: word steps of the bit-vector search, symbols compared by its filter and by the exact
//   checks of its pieces. A full bit-vector pass over the contract costs n·⌈m/64⌉ steps at most,
//   and about n·(m/640 + 2) where the text is unlike the piece (Ukkonen's cut-off), so the budget
//   pays for a full pass with a piece of up to 4,096 characters, and for far longer ones where
//   the contract is unlike them. Beyond it: for each piece placed, one backward pass over its
//   span (to find its start), at most about twice what finding its end took; and sorting at
//   most n candidate places;
// so time O((n + m)·log n), memory O(n + m). Without a budget the approximate search would cost
// up to n·m/64 word steps. A piece whose search the budget cuts short keeps the best place found
// so far (the most promising windows are searched first), or is not found. Only a contract that
// repeats a long quote's every few words all through it comes near that, or a quote too long to
// check against its own place: that takes about m²/128 steps, so a quote with edits is found up
// to about 90·√n characters (some 60,000 in a 300-page contract), a longer one only exactly.
class QuoteLocator
{
public:
    static constexpr qsizetype minimumApproximateLength = 10;
    static constexpr qsizetype stepsPerCharacter = 64;

    explicit QuoteLocator(const QString &contractText);

    QuoteLocation locate(const QString &quote) const;
    // The same, with the approximate search's work drawn from `budget` instead of one of its own.
    QuoteLocation locate(const QString &quote, SearchBudget &budget) const;
    FindingLocation locate(const Finding &finding) const;
    QList<FindingLocation> locate(const QList<Finding> &findings) const;

private:
    using Pieces = std::vector<std::vector<std::uint32_t>>;

    Pieces piecesOf(const QString &quote) const;
    QuoteLocation located(const Pieces &pieces, SearchBudget &budget) const;
    QuoteLocation exactly(const Pieces &pieces) const;
    QuoteLocation approximately(const Pieces &pieces, SearchBudget &budget) const;
    QuoteLocation locationOf(qsizetype start, qsizetype end) const;

    ContractIndex m_index;
};
