/*
 * Builds the Knuth–Morris–Pratt border table for one pattern in the constructor, then find and
 * findAll scan a text with it. Each scan keeps a count of pattern symbols matched so far and, on a
 * mismatch, falls back along the table instead of rereading text. A backward scan stores the
 * pattern reversed and walks the text from high indexes down, so the same table finds last
 * occurrences. Both scans are const and keep their state in locals.
 */
#include "findings/ExactScan.h"

#include <algorithm>

ExactScan::ExactScan(std::span<const std::uint32_t> pattern, Direction direction)
    : m_pattern(pattern.begin(), pattern.end())
    , m_border(pattern.size(), 0)
    , m_direction(direction)
{
    // Reversing here lets a right-to-left read of the text be matched with the same border logic
    // as a forward one.
    if (direction == Direction::backward)
        std::reverse(m_pattern.begin(), m_pattern.end());
    // m_border[i] is the length of the longest proper prefix of pattern[0..i] that is also its
    // suffix; for "aabaa" the loop yields 0, 1, 0, 1, 2.
    qsizetype border = 0;
    for (qsizetype i = 1; i < qsizetype(m_pattern.size()); ++i) {
        while (border > 0 && m_pattern[i] != m_pattern[border])
            border = m_border[border - 1];
        if (m_pattern[i] == m_pattern[border])
            ++border;
        m_border[i] = border;
    }
}

qsizetype ExactScan::find(std::span<const std::uint32_t> text, qsizetype position) const
{
    const qsizetype m = qsizetype(m_pattern.size());
    const qsizetype n = qsizetype(text.size());
    if (m == 0 || position < 0)
        return -1;
    // A backward scan reads the text from the end of the latest allowed occurrence down.
    const bool forward = m_direction == Direction::forward;
    // The latest allowed occurrence ends at position + m - 1, clamped to the text; with n = 10, m
    // = 3 and position = 8 the read starts at index 9.
    qsizetype i = forward ? position : std::min(position + m, n) - 1;
    const qsizetype step = forward ? 1 : -1;
    qsizetype matched = 0;
    for (; forward ? i < n : i >= 0; i += step) {
        const std::uint32_t symbol = text[i];
        while (matched > 0 && symbol != m_pattern[matched])
            matched = m_border[matched - 1];
        if (symbol == m_pattern[matched] && ++matched == m)
            return forward ? i - m + 1 : i;
    }
    return -1;
}

std::vector<qsizetype> ExactScan::findAll(std::span<const std::uint32_t> text, qsizetype from) const
{
    std::vector<qsizetype> found;
    const qsizetype m = qsizetype(m_pattern.size());
    qsizetype matched = 0;
    for (qsizetype i = std::max<qsizetype>(from, 0); m > 0 && i < qsizetype(text.size()); ++i) {
        while (matched > 0 && text[i] != m_pattern[matched])
            matched = m_border[matched - 1];
        if (text[i] == m_pattern[matched] && ++matched == m) {
            found.push_back(i - m + 1);
            // Falling back to the border instead of zero reports overlapping occurrences: "aa" in
            // "aaa" gives 0 and 1.
            matched = m_border[m - 1];
        }
    }
    return found;
}
