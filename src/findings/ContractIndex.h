#pragma once

#include "findings/MatchText.h"

#include <QString>
#include <cstdint>
#include <span>
#include <vector>

// The contract reduced for matching (see MatchText) and indexed once per review, so that every
// quote of every finding is looked up without another pass over the whole text. Each character
// becomes a dense symbol id, and a hashed index of 3-grams lists where each one starts: an exact
// search checks only the places of the pattern's rarest 3-gram.
//
// Immutable once built: any number of threads may search one index at the same time.
class ContractIndex
{
public:
    static constexpr qsizetype gram = 3;

    explicit ContractIndex(const QString &contractText);

    qsizetype size() const { return qsizetype(m_symbols.size()); }
    std::span<const std::uint32_t> symbols() const { return m_symbols; }
    std::uint32_t alphabetSize() const { return std::uint32_t(m_alphabet.size()); }

    // A reduced quote in symbol ids; a character the contract never holds gets alphabetSize(),
    // which matches nothing.
    std::vector<std::uint32_t> symbolsOf(const std::u32string &chars) const;

    // Every start at or after `from` where `pattern` occurs exactly, in increasing order.
    std::vector<qsizetype> occurrences(std::span<const std::uint32_t> pattern, qsizetype from = 0) const;

    // The original-text span, in UTF-16 units, of the reduced characters [start, end).
    qsizetype originalStart(qsizetype start) const { return m_from[start]; }
    qsizetype originalEnd(qsizetype end) const { return m_to[end - 1]; }

private:
    std::size_t bucketOf(const std::uint32_t *gramStart) const;

    std::vector<std::uint32_t> m_symbols;
    std::vector<qsizetype> m_from;
    std::vector<qsizetype> m_to;
    std::vector<char32_t> m_alphabet;         // id → character, for symbolsOf()
    std::vector<std::uint32_t> m_idOf;        // character → id for the basic plane (alphabetSize() if absent)
    std::vector<std::uint32_t> m_bucketStart; // bucket b lists m_gramStarts[m_bucketStart[b] … [b + 1])
    std::vector<std::uint32_t> m_gramStarts;
    std::size_t m_bucketMask = 0;
};
