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

    // Every start at or after `from` where `pattern` occurs exactly, in increasing order. Checks
    // the places of the pattern's rarest 3-gram, or reads the text from `from` when checking them
    // could cost more: time O(min(places · m, n + m)) for a pattern of m symbols.
    std::vector<qsizetype> occurrences(std::span<const std::uint32_t> pattern, qsizetype from = 0) const;

    // The first start at or after `from`, or -1; the last start at or before `upTo`, or -1. Time
    // O(d + m), where d is how far from `from` (`upTo`) the answer lies (the rest of the text
    // when there is none): the index's places are checked while that stays cheap, then the
    // text is read. So a chain of searches, each from where the one before ended, reads the
    // contract about once however many pieces it has. `work`, when given, is added the symbols
    // compared and read.
    qsizetype first(std::span<const std::uint32_t> pattern, qsizetype from, qsizetype *work = nullptr) const;
    qsizetype last(std::span<const std::uint32_t> pattern, qsizetype upTo) const;

    // How many places at or after `from` the index offers for `pattern`, at least as many as it
    // occurs there: those of its rarest 3-gram (the text left for a pattern shorter than that).
    qsizetype candidates(std::span<const std::uint32_t> pattern, qsizetype from) const;

    // The original-text span, in UTF-16 units, of the reduced characters [start, end).
    qsizetype originalStart(qsizetype start) const { return m_from[start]; }
    qsizetype originalEnd(qsizetype end) const { return m_to[end - 1]; }

private:
    struct Places {
        qsizetype offset = 0;                  // of the rarest 3-gram in the pattern
        std::span<const std::uint32_t> starts; // where that 3-gram may start, increasing
    };

    std::size_t bucketOf(const std::uint32_t *gramStart) const;
    Places rarestGram(std::span<const std::uint32_t> pattern) const;
    qsizetype agreeing(std::span<const std::uint32_t> pattern, qsizetype start) const;
    bool searchable(std::span<const std::uint32_t> pattern) const;

    std::vector<std::uint32_t> m_symbols;
    std::vector<qsizetype> m_from;
    std::vector<qsizetype> m_to;
    std::vector<char32_t> m_alphabet;         // id → character, for symbolsOf()
    std::vector<std::uint32_t> m_idOf;        // character → id for the basic plane (alphabetSize() if absent)
    std::vector<std::uint32_t> m_bucketStart; // bucket b lists m_gramStarts[m_bucketStart[b] … [b + 1])
    std::vector<std::uint32_t> m_gramStarts;
    std::size_t m_bucketMask = 0;
};
