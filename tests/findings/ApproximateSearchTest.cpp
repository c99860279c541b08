#include "findings/ApproximateSearch.h"

#include <QRandomGenerator>

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Symbols = std::vector<std::uint32_t>;

// The plain dynamic programme: the lowest distance of the pattern to any substring ending at
// each text position (first row all zeros).
std::vector<int> distancesByEnd(const Symbols &pattern, const Symbols &text)
{
    const std::size_t m = pattern.size();
    std::vector<int> column(m + 1);
    for (std::size_t i = 0; i <= m; ++i)
        column[i] = int(i);
    std::vector<int> byEnd;
    for (std::uint32_t symbol : text) {
        int diagonal = column[0];
        column[0] = 0;
        for (std::size_t i = 1; i <= m; ++i) {
            const int up = column[i];
            column[i] = std::min({column[i] + 1, column[i - 1] + 1, diagonal + (pattern[i - 1] == symbol ? 0 : 1)});
            diagonal = up;
        }
        byEnd.push_back(column[m]);
    }
    return byEnd;
}

int distance(const Symbols &a, const Symbols &b)
{
    std::vector<int> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = int(j);
    for (std::size_t i = 1; i <= a.size(); ++i) {
        int diagonal = row[0];
        row[0] = int(i);
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const int up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = up;
        }
    }
    return row[b.size()];
}

Symbols randomSymbols(QRandomGenerator &random, int length, int alphabet)
{
    Symbols symbols(length);
    for (std::uint32_t &s : symbols)
        s = std::uint32_t(random.bounded(alphabet));
    return symbols;
}

// Patterns across the 64-row word boundary (one, two and three blocks), planted in random text
// with a few edits so that close matches exist, against the cell-by-cell programme.
TEST(ApproximateSearch, agreesWithThePlainDynamicProgramme)
{
    QRandomGenerator random(7);
    for (int round = 0; round < 300; ++round) {
        const int alphabet = 2 + random.bounded(5);
        const int m = 1 + random.bounded(190);
        const Symbols pattern = randomSymbols(random, m, alphabet);
        Symbols text = randomSymbols(random, random.bounded(400), alphabet);
        Symbols planted = pattern;
        for (int edit = random.bounded(4); edit > 0 && !planted.empty(); --edit)
            planted[random.bounded(int(planted.size()))] = std::uint32_t(random.bounded(alphabet));
        text.insert(text.begin() + random.bounded(int(text.size()) + 1), planted.begin(), planted.end());
        const int maxDistance = random.bounded(m / 4 + 2);

        const std::vector<int> byEnd = distancesByEnd(pattern, text);
        const auto lowest = std::min_element(byEnd.begin(), byEnd.end());
        const std::optional<ApproximateSearch::Hit> hit =
            ApproximateSearch::bestEnd(pattern, text, maxDistance, std::uint32_t(alphabet));
        SCOPED_TRACE(round);
        if (lowest == byEnd.end() || *lowest > maxDistance) {
            EXPECT_FALSE(hit);
            continue;
        }
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->distance, *lowest);
        EXPECT_EQ(hit->end, qsizetype(lowest - byEnd.begin()) + 1);

        const ApproximateSearch::Hit withStart = ApproximateSearch::withStart(pattern, text, hit->end, maxDistance);
        EXPECT_EQ(withStart.distance, hit->distance);
        EXPECT_EQ(distance(pattern, Symbols(text.begin() + withStart.start, text.begin() + withStart.end)),
                  hit->distance);
    }
}

TEST(ApproximateSearch, symbolsOutsideTheAlphabetMatchNothing)
{
    const Symbols pattern{0, 9, 1};
    const Symbols text{0, 1, 0, 1};
    const std::optional<ApproximateSearch::Hit> hit = ApproximateSearch::bestEnd(pattern, text, 1, 2);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->distance, 1);
}

} // namespace
