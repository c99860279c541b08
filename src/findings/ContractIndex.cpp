#include "findings/ContractIndex.h"

#include <algorithm>
#include <bit>

namespace {

constexpr std::uint32_t absent = ~std::uint32_t(0);

} // namespace

ContractIndex::ContractIndex(const QString &contractText)
{
    MatchText reduced = MatchText::of(contractText);
    m_from = std::move(reduced.from);
    m_to = std::move(reduced.to);

    // Dense ids: the basic plane through a table, the rare characters beyond it by search.
    m_idOf.assign(0x10000, absent);
    m_symbols.reserve(reduced.chars.size());
    std::vector<std::pair<char32_t, std::uint32_t>> astral;
    for (char32_t c : reduced.chars) {
        std::uint32_t id;
        if (c < 0x10000) {
            id = m_idOf[c];
            if (id == absent) {
                id = m_idOf[c] = std::uint32_t(m_alphabet.size());
                m_alphabet.push_back(c);
            }
        } else {
            const auto known = std::find_if(astral.begin(), astral.end(), [c](const auto &e) { return e.first == c; });
            if (known != astral.end()) {
                id = known->second;
            } else {
                id = std::uint32_t(m_alphabet.size());
                m_alphabet.push_back(c);
                astral.emplace_back(c, id);
            }
        }
        m_symbols.push_back(id);
    }
    for (std::uint32_t &id : m_idOf) {
        if (id == absent)
            id = alphabetSize();
    }

    // Counting sort of the 3-gram starts by bucket: the lists come out in increasing order.
    const std::size_t bucketCount = std::bit_ceil(std::max<std::size_t>(m_symbols.size(), 256));
    m_bucketMask = bucketCount - 1;
    m_bucketStart.assign(bucketCount + 1, 0);
    const qsizetype grams = std::max<qsizetype>(size() - gram + 1, 0);
    std::vector<std::uint32_t> bucketOfGram(grams);
    for (qsizetype i = 0; i < grams; ++i) {
        bucketOfGram[i] = std::uint32_t(bucketOf(m_symbols.data() + i));
        ++m_bucketStart[bucketOfGram[i] + 1];
    }
    for (std::size_t b = 0; b < bucketCount; ++b)
        m_bucketStart[b + 1] += m_bucketStart[b];
    m_gramStarts.resize(grams);
    std::vector<std::uint32_t> fill(m_bucketStart.begin(), m_bucketStart.end() - 1);
    for (qsizetype i = 0; i < grams; ++i)
        m_gramStarts[fill[bucketOfGram[i]]++] = std::uint32_t(i);
}

std::size_t ContractIndex::bucketOf(const std::uint32_t *gramStart) const
{
    std::uint64_t h = 0;
    for (qsizetype i = 0; i < gram; ++i)
        h = (h ^ gramStart[i]) * 0x9E3779B97F4A7C15ull;
    return std::size_t(h >> 29) & m_bucketMask;
}

std::vector<std::uint32_t> ContractIndex::symbolsOf(const std::u32string &chars) const
{
    std::vector<std::uint32_t> ids;
    ids.reserve(chars.size());
    for (char32_t c : chars) {
        if (c < 0x10000) {
            ids.push_back(m_idOf[c]);
        } else {
            const auto known = std::find(m_alphabet.begin(), m_alphabet.end(), c);
            ids.push_back(std::uint32_t(known - m_alphabet.begin()));
        }
    }
    return ids;
}

std::vector<qsizetype> ContractIndex::occurrences(std::span<const std::uint32_t> pattern, qsizetype from) const
{
    std::vector<qsizetype> found;
    const qsizetype m = qsizetype(pattern.size());
    if (m == 0 || from + m > size())
        return found;
    if (std::any_of(pattern.begin(), pattern.end(), [this](std::uint32_t id) { return id >= alphabetSize(); }))
        return found;
    const auto matchesAt = [&](qsizetype start) {
        return std::equal(pattern.begin(), pattern.end(), m_symbols.begin() + start);
    };

    if (m < gram) {
        for (qsizetype start = from; start + m <= size(); ++start) {
            if (matchesAt(start))
                found.push_back(start);
        }
        return found;
    }

    // Check only the places of the pattern's rarest 3-gram (its bucket, collisions included).
    qsizetype rarest = 0;
    std::size_t rarestBucket = bucketOf(pattern.data());
    for (qsizetype offset = 1; offset + gram <= m; ++offset) {
        const std::size_t bucket = bucketOf(pattern.data() + offset);
        if (m_bucketStart[bucket + 1] - m_bucketStart[bucket] <
            m_bucketStart[rarestBucket + 1] - m_bucketStart[rarestBucket]) {
            rarest = offset;
            rarestBucket = bucket;
        }
    }
    const auto first = m_gramStarts.begin() + m_bucketStart[rarestBucket];
    const auto last = m_gramStarts.begin() + m_bucketStart[rarestBucket + 1];
    for (auto it = std::lower_bound(first, last, std::uint32_t(from + rarest)); it != last; ++it) {
        const qsizetype start = qsizetype(*it) - rarest;
        if (start + m <= size() && matchesAt(start))
            found.push_back(start);
    }
    return found;
}
