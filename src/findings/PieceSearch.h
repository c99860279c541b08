#pragma once

#include "findings/ContractIndex.h"
#include "findings/SearchBudget.h"

#include <cstdint>
#include <optional>
#include <span>

// The approximate search for one piece of a quote that does not occur exactly: the substring of
// the contract at or after `from` with the lowest edit distance to the piece, at most a tenth of
// the piece's length, and of equal ones the earliest end.
//
// Pigeonhole: cut into maxEdits + 1 parts, an occurrence with at most maxEdits edits holds at
// least one part unchanged, within maxEdits of where that part's exact place puts the piece. The
// parts' places come from the contract's index; each marks a window, overlapping windows merge,
// and Myers' bit-vector search runs only over the windows, those holding the most different
// parts (then the shortest) first. When the parts are so common that checking their places
// would cost more than a pass over the rest of the contract, that pass is the one window.
//
// Work (the filter's comparisons and the bit-vector search's word steps) is drawn from
// `budget`; when it runs out the search ends with the best found so far, if any. Without that
// limit the search costs at most (n - from)·⌈m/64⌉ word steps and its filter O(n)
// comparisons; memory is O(n + m) either way (at most n - from candidate places, masks of O(m)
// words).
namespace PieceSearch {

struct Match {
    qsizetype start = 0;
    qsizetype end = 0; // exclusive
    int distance = 0;
};

std::optional<Match> closest(const ContractIndex &index, std::span<const std::uint32_t> piece, qsizetype from,
                             SearchBudget &budget);

} // namespace PieceSearch
