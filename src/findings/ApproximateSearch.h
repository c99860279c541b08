#pragma once

#include <QtGlobal>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// Approximate substring search over symbol ids with Myers' bit-vector algorithm: one pass over
// the text, 64 pattern positions per machine word, so a text of n symbols costs n·⌈m/64⌉ word
// steps instead of the n·m cells of the plain dynamic programme. Distances are Levenshtein
// distances (insert, delete, substitute, each 1).
namespace ApproximateSearch {

struct Hit {
    qsizetype start = 0;
    qsizetype end = 0; // exclusive
    int distance = 0;

    friend bool operator==(const Hit &, const Hit &) = default;
};

// A pattern prepared for the search: for each of its distinct symbols the match masks of its
// 64-position blocks (a symbol the pattern does not hold matches nothing). A text symbol finds
// its row through an array indexed by symbol id when the ids are small enough for that to take
// O(m) memory (a contract's dense ids usually are), else through a small hash table of the
// pattern's own symbols. The masks are a table of a row per distinct symbol while that takes at
// most 2 MiB; beyond (long patterns of many different symbols) only the blocks a symbol occurs
// in are kept, so memory stays O(m).
class Pattern
{
public:
    explicit Pattern(std::span<const std::uint32_t> symbols);

    qsizetype size() const { return m_size; }
    // The word steps one text symbol costs when every block is computed: ⌈m / 64⌉.
    qsizetype blocks() const { return m_blocks; }

    // The masks of the first `count` blocks for `symbol`: a row of the table, or `scratch`
    // filled in.
    const std::uint64_t *masks(std::uint32_t symbol, qsizetype count, std::vector<std::uint64_t> &scratch) const
    {
        const std::int32_t row = rowOf(symbol);
        if (!m_table.empty())
            return m_table.data() + (row < 0 ? m_zeroRow : row) * m_blocks;
        return sparseMasks(row, count, scratch);
    }

    // For a scan's inner loop: the table and the array by symbol id as plain pointers, when the
    // pattern has both (short patterns in a contract's dense ids).
    struct DirectRows {
        const std::int32_t *rowBySymbol = nullptr;
        std::size_t symbolCount = 0;
        const std::uint64_t *table = nullptr;
        qsizetype zeroRow = 0;
        qsizetype blocks = 0;

        const std::uint64_t *masks(std::uint32_t symbol) const
        {
            const std::int32_t row = symbol < symbolCount ? rowBySymbol[symbol] : -1;
            return table + (row < 0 ? zeroRow : row) * blocks;
        }
    };
    std::optional<DirectRows> directRows() const
    {
        if (m_table.empty() || m_rowBySymbol.empty())
            return std::nullopt;
        return DirectRows{m_rowBySymbol.data(), m_rowBySymbol.size(), m_table.data(), m_zeroRow, m_blocks};
    }

private:
    // -1 for a symbol the pattern lacks.
    std::int32_t rowOf(std::uint32_t symbol) const
    {
        if (!m_rowBySymbol.empty())
            return symbol < m_rowBySymbol.size() ? m_rowBySymbol[symbol] : -1;
        if (!(m_seen[(symbol / 64) % seenWords] & (std::uint64_t(1) << (symbol % 64))))
            return -1;
        const std::size_t mask = m_keys.size() - 1;
        for (std::size_t slot = (symbol * 0x9E3779B1u) >> m_shift; m_rows[slot] >= 0; slot = (slot + 1) & mask) {
            if (m_keys[slot] == symbol)
                return m_rows[slot];
        }
        return -1;
    }
    const std::uint64_t *sparseMasks(std::int32_t row, qsizetype count, std::vector<std::uint64_t> &scratch) const;

    struct Mask {
        qsizetype block = 0;
        std::uint64_t bits = 0;
    };

    qsizetype m_size = 0;
    qsizetype m_blocks = 0;
    std::vector<std::int32_t> m_rowBySymbol; // empty when the ids are too large for it
    // Without that array: a symbol whose bit (its id modulo 4096) is clear is not the pattern's,
    // so most text symbols are told apart without a probe of the hash table.
    static constexpr std::uint32_t seenWords = 64;
    std::array<std::uint64_t, seenWords> m_seen{};
    std::vector<std::uint32_t> m_keys; // open addressing; a slot is used when its row is >= 0
    std::vector<std::int32_t> m_rows;
    int m_shift = 32;
    std::vector<std::uint64_t> m_table; // row r at r·blocks(); the last row all zeros
    qsizetype m_zeroRow = 0;
    std::vector<std::uint32_t> m_maskStart; // without a table: row r's masks are
    std::vector<Mask> m_masks;              // m_masks[m_maskStart[r] … [r + 1]), by block
};

struct Scan {
    // The end and distance of the best occurrence (start 0: see withStart).
    std::optional<Hit> best;
    // Text symbols read, and the word steps that took. Only the blocks down to the last row
    // that can still be within maxDistance are computed (Ukkonen's cut-off), so where the text
    // is nothing like the pattern a symbol costs about ⌈maxDistance/64⌉ + 1 steps, not ⌈m/64⌉.
    qsizetype read = 0;
    qsizetype steps = 0;
    // The scan stopped at stepLimit before the end of the text.
    bool outOfSteps = false;
};

// The end of the best occurrence of `pattern` in `text`: the lowest distance to any substring,
// at most `maxDistance`, and of equal ones the earliest end. The scan stops at the first end
// within `goodEnough` of the pattern: when no substring can be closer than that (the caller
// knows the pattern does not occur exactly, say), no later end can be better. `stepLimit`
// stops the scan before it would exceed that many word steps.
Scan bestEnd(const Pattern &pattern, std::span<const std::uint32_t> text, int maxDistance, int goodEnough = 0,
             qsizetype stepLimit = -1);

// The start of the substring of text[… end) closest to `pattern`, of those ending at `end` and no
// longer than the pattern plus `maxDistance`; of equally close ones, the one whose length is
// nearest the pattern's (the shorter of two as near). Fills in `start` and `distance` of the hit.
// The same search run backwards from `end`: (m + maxDistance)·⌈m/64⌉ word steps.
Hit withStart(std::span<const std::uint32_t> pattern, std::span<const std::uint32_t> text, qsizetype end,
              int maxDistance);

} // namespace ApproximateSearch
