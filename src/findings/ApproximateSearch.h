#pragma once

#include <QtGlobal>
#include <cstdint>
#include <optional>
#include <span>

// Approximate substring search over symbol ids (0 … alphabetSize-1) with Myers' bit-vector
// algorithm: one pass over the text, 64 pattern positions per machine word, so a window of n
// symbols costs n·⌈m/64⌉ word steps instead of the n·m cells of the plain dynamic programme.
// Distances are Levenshtein distances (insert, delete, substitute, each 1).
namespace ApproximateSearch {

struct Hit {
    qsizetype start = 0;
    qsizetype end = 0; // exclusive
    int distance = 0;

    friend bool operator==(const Hit &, const Hit &) = default;
};

// The end of the best occurrence of `pattern` in `text`: the lowest distance to any substring,
// at most `maxDistance`, and of equal ones the earliest end. Nothing when every substring is
// further away. A pattern id at or above alphabetSize matches nothing.
std::optional<Hit> bestEnd(std::span<const std::uint32_t> pattern, std::span<const std::uint32_t> text, int maxDistance,
                           std::uint32_t alphabetSize);

// The start of the substring of text[… end) closest to `pattern`, of those ending at `end` and no
// longer than the pattern plus `maxDistance`; of equally close ones, the one whose length is
// nearest the pattern's. Fills in `start` and `distance` of the hit.
Hit withStart(std::span<const std::uint32_t> pattern, std::span<const std::uint32_t> text, qsizetype end,
              int maxDistance);

} // namespace ApproximateSearch
