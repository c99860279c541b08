#include "findings/ApproximateSearch.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace ApproximateSearch {

namespace {

using Word = std::uint64_t;
constexpr int wordBits = 64;
constexpr Word highBit = Word(1) << (wordBits - 1);

struct Block {
    Word plusVertical = ~Word(0); // D[i][0] = i: every vertical step +1
    Word minusVertical = 0;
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

} // namespace

std::optional<Hit> bestEnd(std::span<const std::uint32_t> pattern, std::span<const std::uint32_t> text, int maxDistance,
                           std::uint32_t alphabetSize)
{
    const qsizetype m = qsizetype(pattern.size());
    if (m == 0 || maxDistance < 0)
        return std::nullopt;
    const qsizetype blockCount = (m + wordBits - 1) / wordBits;

    // Only the pattern's own symbols get match masks; every other text symbol maps to the
    // all-zero row at index `distinct`.
    std::vector<std::int32_t> rowOf(alphabetSize, -1);
    std::int32_t distinct = 0;
    for (std::uint32_t symbol : pattern) {
        if (symbol < alphabetSize && rowOf[symbol] < 0)
            rowOf[symbol] = distinct++;
    }
    std::vector<Word> equal(std::size_t(distinct + 1) * blockCount, 0);
    for (qsizetype i = 0; i < m; ++i) {
        if (pattern[i] < alphabetSize)
            equal[std::size_t(rowOf[pattern[i]]) * blockCount + i / wordBits] |= Word(1) << (i % wordBits);
    }

    std::vector<Block> blocks(blockCount);
    // Rows above the pattern's last one in its block are padding; they never reach the rows
    // below them, so the score is read at the last real row.
    const Word lastBit = Word(1) << ((m - 1) % wordBits);
    qsizetype score = m;
    std::optional<Hit> best;
    for (qsizetype j = 0; j < qsizetype(text.size()); ++j) {
        const std::uint32_t symbol = text[j];
        const std::int32_t row = symbol < alphabetSize && rowOf[symbol] >= 0 ? rowOf[symbol] : distinct;
        const Word *rowMasks = equal.data() + std::size_t(row) * blockCount;
        int carry = 0; // the top row of a search is all zeros: a match may start anywhere
        for (qsizetype b = 0; b + 1 < blockCount; ++b)
            carry = advance(blocks[b], rowMasks[b], carry, highBit);
        score += advance(blocks[blockCount - 1], rowMasks[blockCount - 1], carry, lastBit);
        if (score <= maxDistance && (!best || score < best->distance)) {
            best = Hit{0, j + 1, int(score)};
            if (score == 0)
                break;
        }
    }
    return best;
}

Hit withStart(std::span<const std::uint32_t> pattern, std::span<const std::uint32_t> text, qsizetype end,
              int maxDistance)
{
    // Pattern and text read backwards from `end`: row i is the pattern's last i symbols, column
    // j the j text symbols before `end`. Short enough (pattern × pattern plus the slack) to do
    // cell by cell, once per located quote.
    const qsizetype m = qsizetype(pattern.size());
    const qsizetype width = std::min<qsizetype>(end, m + std::max(maxDistance, 0));
    std::vector<int> previous(width + 1);
    std::vector<int> current(width + 1);
    std::iota(previous.begin(), previous.end(), 0);
    for (qsizetype i = 1; i <= m; ++i) {
        current[0] = int(i);
        const std::uint32_t symbol = pattern[m - i];
        for (qsizetype j = 1; j <= width; ++j) {
            const int substitute = previous[j - 1] + (text[end - j] == symbol ? 0 : 1);
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, substitute});
        }
        std::swap(previous, current);
    }
    qsizetype bestLength = 0;
    for (qsizetype j = 1; j <= width; ++j) {
        const bool closer = previous[j] < previous[bestLength];
        const bool asCloseNearerInLength =
            previous[j] == previous[bestLength] && std::abs(j - m) < std::abs(bestLength - m);
        if (closer || asCloseNearerInLength)
            bestLength = j;
    }
    return Hit{end - bestLength, end, previous[bestLength]};
}

} // namespace ApproximateSearch
