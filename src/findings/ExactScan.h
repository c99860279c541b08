#pragma once

#include <QtGlobal>
#include <cstdint>
#include <span>
#include <vector>

// Exact search of one pattern of symbol ids by Knuth–Morris–Pratt: time linear in the text read
// plus the pattern, however much either repeats itself. ContractIndex hands a search over to it
// when checking the places its 3-gram index offers would cost more than reading the text.
class ExactScan
{
public:
    enum class Direction { forward, backward };

    // A forward scan finds first occurrences, a backward scan last ones.
    ExactScan(std::span<const std::uint32_t> pattern, Direction direction);

    // Forward: the first start at or after `position` where the pattern occurs in `text`, having
    // read text[position, start + pattern length). Backward: the last start at or before
    // `position`, having read text[start, position + pattern length). -1 when there is none.
    qsizetype find(std::span<const std::uint32_t> text, qsizetype position) const;

    // Forward only: every start at or after `from`, in increasing order.
    std::vector<qsizetype> findAll(std::span<const std::uint32_t> text, qsizetype from) const;

private:
    std::vector<std::uint32_t> m_pattern; // reversed for a backward scan
    std::vector<qsizetype> m_border;      // length of the longest proper border of each prefix
    Direction m_direction;
};
