/*
 * Indexes a contract's text for exact search of symbol sequences. The constructor reduces the text
 * through MatchText and gives each distinct character a dense id in order of first appearance. It
 * then buckets every gram-length window by a hash, with each bucket listing its window starts in
 * increasing order. Searches take the pattern's gram with the shortest bucket and check each
 * listed place against the whole pattern. They fall back to ExactScan when the pattern is shorter
 * than a gram, or when checking places would cost more than a few readings of the text. symbolsOf
 * maps other text onto the same ids.
 */
#include "findings/ContractIndex.h"

#include "findings/ExactScan.h"

#include <algorithm>
#include <bit>

namespace {

// Marks a basic-plane character not yet given an id; the loop after the id assignment replaces
// every remaining mark.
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
    // Characters beyond the basic plane, as (character, id) pairs, searched linearly.
    std::vector<std::pair<char32_t, std::uint32_t>> astral;
    for (char32_t c : reduced.chars) {
        std::uint32_t id;
        if (c < 0x10000) {
            id = m_idOf[c];
            if (id == absent) {
                // Ids follow first appearance: the text "abca" gives a=0, b=1, c=2 and symbols 0,
                // 1, 2, 0.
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
    // Characters the contract lacks map to alphabetSize(), so symbolsOf gives them that id and
    // searchable rejects any pattern holding one.
    for (std::uint32_t &id : m_idOf) {
        if (id == absent)
            id = alphabetSize();
    }

    // Counting sort of the 3-gram starts by bucket: the lists come out in increasing order.
    const std::size_t bucketCount = std::bit_ceil(std::max<std::size_t>(m_symbols.size(), 256));
    m_bucketMask = bucketCount - 1;
    m_bucketStart.assign(bucketCount + 1, 0);
    // A text shorter than a gram has no windows, so every bucket list is empty.
    const qsizetype grams = std::max<qsizetype>(size() - gram + 1, 0);
    std::vector<std::uint32_t> bucketOfGram(grams);
    for (qsizetype i = 0; i < grams; ++i) {
        bucketOfGram[i] = std::uint32_t(bucketOf(m_symbols.data() + i));
        ++m_bucketStart[bucketOfGram[i] + 1];
    }
    // After this prefix sum, bucket b's starts occupy m_gramStarts[m_bucketStart[b],
    // m_bucketStart[b + 1]).
    for (std::size_t b = 0; b < bucketCount; ++b)
        m_bucketStart[b + 1] += m_bucketStart[b];
    m_gramStarts.resize(grams);
    // Each bucket's next free slot; as i rises, every list ends up in increasing order, which the
    // lower_bound and upper_bound calls in the searches need.
    std::vector<std::uint32_t> fill(m_bucketStart.begin(), m_bucketStart.end() - 1);
    for (qsizetype i = 0; i < grams; ++i)
        m_gramStarts[fill[bucketOfGram[i]]++] = std::uint32_t(i);
}

std::size_t ContractIndex::bucketOf(const std::uint32_t *gramStart) const
{
    std::uint64_t h = 0;
    for (qsizetype i = 0; i < gram; ++i)
        h = (h ^ gramStart[i]) * 0x9E3779B97F4A7C15ull;
    // Contract windows and pattern windows use this one function, so equal grams share a bucket;
    // different grams can also land together.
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
            // An astral character missing from the alphabet gets m_alphabet.size(), the id after
            // the last one.
            ids.push_back(std::uint32_t(known - m_alphabet.begin()));
        }
    }
    return ids;
}

bool ContractIndex::searchable(std::span<const std::uint32_t> pattern) const
{
    // Rejects empty patterns, patterns longer than the text, and patterns holding an id no
    // contract character has.
    return !pattern.empty() && qsizetype(pattern.size()) <= size() &&
           std::none_of(pattern.begin(), pattern.end(), [this](std::uint32_t id) { return id >= alphabetSize(); });
}

// Callers ensure the pattern holds at least one gram. On equal bucket sizes the earliest offset is
// kept, and a listed position p aligns the pattern start at p - offset.
ContractIndex::Places ContractIndex::rarestGram(std::span<const std::uint32_t> pattern) const
{
    // The bucket's list holds collisions too; they fail the comparison.
    qsizetype rarest = 0;
    std::size_t rarestBucket = bucketOf(pattern.data());
    for (qsizetype offset = 1; offset + gram <= qsizetype(pattern.size()); ++offset) {
        const std::size_t bucket = bucketOf(pattern.data() + offset);
        if (m_bucketStart[bucket + 1] - m_bucketStart[bucket] <
            m_bucketStart[rarestBucket + 1] - m_bucketStart[rarestBucket]) {
            rarest = offset;
            rarestBucket = bucket;
        }
    }
    return {rarest,
            std::span<const std::uint32_t>(m_gramStarts)
                .subspan(m_bucketStart[rarestBucket], m_bucketStart[rarestBucket + 1] - m_bucketStart[rarestBucket])};
}

qsizetype ContractIndex::agreeing(std::span<const std::uint32_t> pattern, qsizetype start) const
{
    // The common prefix length at start, capped at the text's end; it equals the pattern size only
    // on a full match.
    const qsizetype length = std::min(qsizetype(pattern.size()), size() - start);
    return std::mismatch(pattern.begin(), pattern.begin() + length, m_symbols.begin() + start).first - pattern.begin();
}

qsizetype ContractIndex::candidates(std::span<const std::uint32_t> pattern, qsizetype from) const
{
    from = std::max<qsizetype>(from, 0);
    if (!searchable(pattern) || from >= size())
        return 0;
    if (qsizetype(pattern.size()) < gram)
        return size() - from;
    const Places places = rarestGram(pattern);
    // A listed position p gives a start p - offset, so starts from `from` on need p >= from +
    // offset; colliding grams are counted too.
    return places.starts.end() - std::lower_bound(places.starts.begin(), places.starts.end(), from + places.offset);
}

std::vector<qsizetype> ContractIndex::occurrences(std::span<const std::uint32_t> pattern, qsizetype from) const
{
    from = std::max<qsizetype>(from, 0);
    const qsizetype m = qsizetype(pattern.size());
    if (!searchable(pattern) || from + m > size())
        return {};
    if (m < gram)
        return ExactScan(pattern, ExactScan::Direction::forward).findAll(m_symbols, from);
    const Places places = rarestGram(pattern);
    const auto firstPlace = std::lower_bound(places.starts.begin(), places.starts.end(), from + places.offset);
    // Every place may cost a comparison of the whole pattern; past a few readings of the text,
    // reading it is cheaper (a long pattern in text that repeats it).
    if ((places.starts.end() - firstPlace) * m > 4 * (size() - from + m))
        return ExactScan(pattern, ExactScan::Direction::forward).findAll(m_symbols, from);
    std::vector<qsizetype> found;
    for (auto it = firstPlace; it != places.starts.end(); ++it) {
        const qsizetype start = qsizetype(*it) - places.offset;
        // lower_bound already keeps start at or after from, but a listed place can still leave too
        // little text for the whole pattern.
        if (start + m <= size() && agreeing(pattern, start) == m)
            found.push_back(start);
    }
    return found;
}

// When given, work grows by an estimate of the symbols compared and read, so callers can budget
// their searches.
qsizetype ContractIndex::first(std::span<const std::uint32_t> pattern, qsizetype from, qsizetype *work) const
{
    from = std::max<qsizetype>(from, 0);
    const qsizetype m = qsizetype(pattern.size());
    if (!searchable(pattern) || from + m > size())
        return -1;
    const auto scanFrom = [&](qsizetype start, qsizetype compared) {
        const qsizetype found = ExactScan(pattern, ExactScan::Direction::forward).find(m_symbols, start);
        if (work)
            *work += compared + m + (found < 0 ? size() : found + m) - start;
        return found;
    };
    if (m < gram)
        return scanFrom(from, 0);
    // Places are checked in order while the comparisons so far cost no more than a few
    // readings of the text passed; then the text is read from the place reached.
    const Places places = rarestGram(pattern);
    qsizetype compared = 0;
    qsizetype found = -1;
    for (auto it = std::lower_bound(places.starts.begin(), places.starts.end(), from + places.offset);
         it != places.starts.end(); ++it) {
        const qsizetype start = qsizetype(*it) - places.offset;
        if (start + m > size())
            break;
        // With from 0, m 20 and a place at 30, more than 4·50 = 200 compared symbols switch the
        // search to a scan from that place.
        if (compared > 4 * (start - from + m))
            return scanFrom(start, compared);
        const qsizetype agree = agreeing(pattern, start);
        // The +1 counts the failing comparison, so a place that differs at its first symbol still
        // costs one.
        compared += agree + 1;
        if (agree == m) {
            found = start;
            break;
        }
    }
    if (work)
        *work += compared + m;
    return found;
}

qsizetype ContractIndex::last(std::span<const std::uint32_t> pattern, qsizetype upTo) const
{
    const qsizetype m = qsizetype(pattern.size());
    // Clipping upTo keeps every candidate start short enough for the pattern to fit, so no end
    // check is needed in the loop below.
    upTo = std::min(upTo, size() - m);
    if (!searchable(pattern) || upTo < 0)
        return -1;
    const ExactScan::Direction backward = ExactScan::Direction::backward;
    if (m < gram)
        return ExactScan(pattern, backward).find(m_symbols, upTo);
    const Places places = rarestGram(pattern);
    qsizetype work = 0;
    for (auto it = std::upper_bound(places.starts.begin(), places.starts.end(), upTo + places.offset);
         it != places.starts.begin();) {
        const qsizetype start = qsizetype(*--it) - places.offset;
        // Lists are increasing, so once a start is negative every earlier place is too.
        if (start < 0)
            break;
        // As in first, the text is read backwards from here once checking places has cost more
        // than four times the stretch passed plus m.
        if (work > 4 * (upTo - start + m))
            return ExactScan(pattern, backward).find(m_symbols, start);
        const qsizetype agree = agreeing(pattern, start);
        if (agree == m)
            return start;
        work += agree + 1;
    }
    return -1;
}
