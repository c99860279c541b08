#include "findings/ApproximateSearch.h"

#include <algorithm>
#include <bit>

namespace ApproximateSearch {

namespace {

using Word = std::uint64_t;
constexpr int wordBits = 64;
constexpr Word highBit = Word(1) << (wordBits - 1);
constexpr qsizetype tableLimit = qsizetype(1) << 18; // words: 2 MiB

struct Block {
    Word plusVertical = ~Word(0); // D[i][0] = i: every vertical step +1
    Word minusVertical = 0;
    qsizetype score = 0; // the distance at the block's last row
};

// One column step of one block of pattern rows (Hyyrö's block formulation of Myers' algorithm).
// `carryIn` is the horizontal difference entering the block's top row from the block above (-1,
// 0 or +1); the return value is the one leaving the row marked by `outBit`.
int advance(Block &block, Word equal, int carryIn, Word outBit)
{
    const Word carryNegative = carryIn < 0 ? 1 : 0;
    const Word pv = block.plusVertical;
    const Word mv = block.minusVertical;
    const Word xv = equal | mv;
    equal |= carryNegative;
    const Word xh = (((equal & pv) + pv) ^ pv) | equal;
    Word ph = mv | ~(xh | pv);
    Word mh = pv & xh;
    const int carryOut = (ph & outBit) ? 1 : (mh & outBit) ? -1 : 0;
    ph = (ph << 1) | (carryIn > 0 ? 1 : 0);
    mh = (mh << 1) | carryNegative;
    block.plusVertical = mh | ~(xv | ph);
    block.minusVertical = ph & xv;
    return carryOut;
}

// The columns of the distance table, one text symbol at a time. The top row's horizontal
// difference is 0 in a search (a match may start anywhere) and +1 when the match must start at
// the first column read. Blocks below the last one that holds a cell within `maxDistance` are
// not computed (Hyyrö and Navarro's block form of Ukkonen's cut-off): no cell there can lead to
// a distance within it at the last row. A block is taken in again, fresh, when the one above
// it could reach within the limit at its top row.
class Columns
{
public:
    Columns(const Pattern &pattern, int topRow, qsizetype maxDistance)
        : m_pattern(pattern)
        , m_blocks(pattern.blocks())
        , m_topRow(topRow)
        , m_maxDistance(maxDistance)
        // Rows below the pattern's last one in its block are padding; they never reach the rows
        // above them, so the last block's score is read at the last real row.
        , m_lastBit(Word(1) << ((pattern.size() - 1) % wordBits))
        , m_active(std::min<qsizetype>(pattern.blocks() - 1, std::max<qsizetype>(maxDistance, 0) / wordBits))
    {
        for (qsizetype b = 0; b < qsizetype(m_blocks.size()); ++b)
            m_blocks[b].score = rowsUpTo(b);
    }

    // Reads `symbol`; the distance at the last row, or more than maxDistance when it is beyond.
    qsizetype step(std::uint32_t symbol)
    {
        const qsizetype lastBlock = qsizetype(m_blocks.size()) - 1;
        const qsizetype needed = std::min(m_active + 2, lastBlock + 1);
        const Word *equal = m_pattern.masks(symbol, needed, m_scratch);
        int carry = m_topRow;
        for (qsizetype b = 0; b <= m_active; ++b) {
            carry = advance(m_blocks[b], equal[b], carry, b == lastBlock ? m_lastBit : highBit);
            m_blocks[b].score += carry;
        }
        m_steps += m_active + 1;

        Block &last = m_blocks[m_active];
        if (m_active < lastBlock && last.score - carry <= m_maxDistance && ((equal[m_active + 1] & 1) || carry < 0)) {
            const qsizetype previousScore = last.score - carry;
            Block &fresh = m_blocks[++m_active];
            fresh = Block{};
            const int carryOut = advance(fresh, equal[m_active], carry, m_active == lastBlock ? m_lastBit : highBit);
            fresh.score = previousScore + rowsUpTo(m_active) - rowsUpTo(m_active - 1) + carryOut;
            ++m_steps;
        } else {
            while (m_active > 0 && m_blocks[m_active].score >= m_maxDistance + wordBits)
                --m_active;
        }
        return m_active == lastBlock ? m_blocks[lastBlock].score : m_maxDistance + 1;
    }

    qsizetype steps() const { return m_steps; }
    // What the next step will cost at most.
    qsizetype nextStepCost() const { return m_active + 2; }

private:
    qsizetype rowsUpTo(qsizetype block) const { return std::min<qsizetype>((block + 1) * wordBits, m_pattern.size()); }

    const Pattern &m_pattern;
    std::vector<Block> m_blocks;
    std::vector<Word> m_scratch;
    int m_topRow;
    qsizetype m_maxDistance;
    Word m_lastBit;
    qsizetype m_active; // the last block computed
    qsizetype m_steps = 0;
};

// bestEnd where the cut-off would leave no block out: short patterns, or a limit as large as
// the pattern. The same steps without the bookkeeping; `masksOf` gives a symbol's masks.
template <typename Masks>
Scan everyBlock(const Pattern &pattern, std::span<const std::uint32_t> text, int maxDistance, int goodEnough,
                qsizetype stepLimit, const Masks &masksOf)
{
    Scan scan;
    const qsizetype blockCount = pattern.blocks();
    std::vector<Block> blocks(blockCount);
    const Word lastBit = Word(1) << ((pattern.size() - 1) % wordBits);
    qsizetype score = pattern.size();
    const qsizetype columns =
        stepLimit >= 0 ? std::min<qsizetype>(qsizetype(text.size()), stepLimit / blockCount) : qsizetype(text.size());
    for (qsizetype j = 0; j < columns; ++j) {
        const Word *equal = masksOf(text[j]);
        if (blockCount == 1) {
            score += advance(blocks[0], equal[0], 0, lastBit);
        } else {
            int carry = 0;
            for (qsizetype b = 0; b + 1 < blockCount; ++b)
                carry = advance(blocks[b], equal[b], carry, highBit);
            score += advance(blocks[blockCount - 1], equal[blockCount - 1], carry, lastBit);
        }
        if (score <= maxDistance && (!scan.best || score < scan.best->distance)) {
            scan.best = Hit{0, j + 1, int(score)};
            if (score <= goodEnough) {
                scan.read = j + 1;
                scan.steps = scan.read * blockCount;
                return scan;
            }
        }
    }
    scan.read = columns;
    scan.steps = columns * blockCount;
    scan.outOfSteps = columns < qsizetype(text.size());
    return scan;
}

} // namespace

Pattern::Pattern(std::span<const std::uint32_t> symbols)
    : m_size(qsizetype(symbols.size()))
    , m_blocks((m_size + wordBits - 1) / wordBits)
{
    // At most half full, so that a symbol the pattern lacks (most of a Chinese contract's) is
    // told apart in a probe or two.
    const std::size_t capacity = std::bit_ceil(std::max<std::size_t>(2 * symbols.size(), 8));
    m_shift = 32 - std::countr_zero(capacity);
    m_keys.assign(capacity, 0);
    m_rows.assign(capacity, -1);
    std::vector<std::int32_t> rowAt(symbols.size());
    std::int32_t distinct = 0;
    for (std::size_t i = 0; i < symbols.size(); ++i) {
        m_seen[(symbols[i] / wordBits) % seenWords] |= Word(1) << (symbols[i] % wordBits);
        std::size_t slot = (symbols[i] * 0x9E3779B1u) >> m_shift;
        while (m_rows[slot] >= 0 && m_keys[slot] != symbols[i])
            slot = (slot + 1) & (capacity - 1);
        if (m_rows[slot] < 0) {
            m_keys[slot] = symbols[i];
            m_rows[slot] = distinct++;
        }
        rowAt[i] = m_rows[slot];
    }

    const std::uint32_t largest = symbols.empty() ? 0 : *std::max_element(symbols.begin(), symbols.end());
    if (largest < 64 * std::size_t(m_size) + 4096) {
        m_rowBySymbol.assign(std::size_t(largest) + 1, -1);
        for (std::size_t i = 0; i < symbols.size(); ++i)
            m_rowBySymbol[symbols[i]] = rowAt[i];
    }

    if ((distinct + 1) * m_blocks <= tableLimit) {
        m_zeroRow = distinct;
        m_table.assign(std::size_t((distinct + 1) * m_blocks), 0);
        for (std::size_t i = 0; i < symbols.size(); ++i)
            m_table[rowAt[i] * m_blocks + qsizetype(i) / wordBits] |= Word(1) << (i % wordBits);
        return;
    }

    // Positions come in increasing order, so each row's blocks do too: count, then fill.
    std::vector<qsizetype> lastBlock(distinct, -1);
    m_maskStart.assign(std::size_t(distinct) + 1, 0);
    for (std::size_t i = 0; i < symbols.size(); ++i) {
        const qsizetype block = qsizetype(i) / wordBits;
        if (lastBlock[rowAt[i]] != block) {
            lastBlock[rowAt[i]] = block;
            ++m_maskStart[rowAt[i] + 1];
        }
    }
    for (std::int32_t r = 0; r < distinct; ++r)
        m_maskStart[r + 1] += m_maskStart[r];
    m_masks.resize(m_maskStart.back());
    std::vector<std::uint32_t> fill(m_maskStart.begin(), m_maskStart.end() - 1);
    std::fill(lastBlock.begin(), lastBlock.end(), -1);
    for (std::size_t i = 0; i < symbols.size(); ++i) {
        const qsizetype block = qsizetype(i) / wordBits;
        const std::int32_t row = rowAt[i];
        if (lastBlock[row] != block) {
            lastBlock[row] = block;
            m_masks[fill[row]++].block = block;
        }
        m_masks[fill[row] - 1].bits |= Word(1) << (i % wordBits);
    }
}

const std::uint64_t *Pattern::sparseMasks(std::int32_t row, qsizetype count, std::vector<std::uint64_t> &scratch) const
{
    scratch.assign(std::size_t(count), 0);
    if (row >= 0) {
        for (std::uint32_t k = m_maskStart[row]; k < m_maskStart[row + 1] && m_masks[k].block < count; ++k)
            scratch[m_masks[k].block] = m_masks[k].bits;
    }
    return scratch.data();
}

Scan bestEnd(const Pattern &pattern, std::span<const std::uint32_t> text, int maxDistance, int goodEnough,
             qsizetype stepLimit)
{
    Scan scan;
    if (pattern.size() == 0 || maxDistance < 0)
        return scan;
    if (pattern.blocks() <= maxDistance / wordBits + 2) {
        if (const std::optional<Pattern::DirectRows> direct = pattern.directRows()) {
            return everyBlock(pattern, text, maxDistance, goodEnough, stepLimit,
                              [rows = *direct](std::uint32_t symbol) { return rows.masks(symbol); });
        }
        std::vector<Word> scratch;
        return everyBlock(pattern, text, maxDistance, goodEnough, stepLimit,
                          [&](std::uint32_t symbol) { return pattern.masks(symbol, pattern.blocks(), scratch); });
    }
    Columns columns(pattern, 0, maxDistance);
    for (qsizetype j = 0; j < qsizetype(text.size()); ++j) {
        if (stepLimit >= 0 && columns.steps() + columns.nextStepCost() > stepLimit) {
            scan.outOfSteps = true;
            break;
        }
        const qsizetype score = columns.step(text[j]);
        scan.read = j + 1;
        if (score <= maxDistance && (!scan.best || score < scan.best->distance)) {
            scan.best = Hit{0, j + 1, int(score)};
            if (score <= goodEnough)
                break;
        }
    }
    scan.steps = columns.steps();
    return scan;
}

Hit withStart(std::span<const std::uint32_t> pattern, std::span<const std::uint32_t> text, qsizetype end,
              int maxDistance)
{
    // Pattern and text read backwards from `end`, the match anchored there: column j is the
    // distance of the whole pattern to the j text symbols before `end`. No cut-off: the top row
    // grows by one a column, and every column is wanted.
    const qsizetype m = qsizetype(pattern.size());
    if (m == 0)
        return Hit{end, end, 0};
    const std::vector<std::uint32_t> reversed(pattern.rbegin(), pattern.rend());
    const Pattern backwards(reversed);
    Columns columns(backwards, +1, m);
    const qsizetype width = std::min<qsizetype>(end, m + std::max(maxDistance, 0));
    qsizetype bestLength = 0;
    qsizetype bestDistance = m;
    for (qsizetype j = 1; j <= width; ++j) {
        const qsizetype distance = columns.step(text[end - j]);
        const bool closer = distance < bestDistance;
        const bool asCloseNearerInLength = distance == bestDistance && std::abs(j - m) < std::abs(bestLength - m);
        if (closer || asCloseNearerInLength) {
            bestLength = j;
            bestDistance = distance;
        }
    }
    return Hit{end - bestLength, end, int(bestDistance)};
}

} // namespace ApproximateSearch
