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

// The plain dynamic programme read backwards from `end`: the distance of the pattern to the
// substring of each length up to `longest` that ends there.
std::vector<int> distancesByLength(const Symbols &pattern, const Symbols &text, qsizetype end, qsizetype longest)
{
    const qsizetype width = std::min(end, longest);
    std::vector<int> row(width + 1);
    for (qsizetype j = 0; j <= width; ++j)
        row[j] = int(j);
    for (std::size_t i = 1; i <= pattern.size(); ++i) {
        int diagonal = row[0];
        row[0] = int(i);
        for (qsizetype j = 1; j <= width; ++j) {
            const int up = row[j];
            const bool same = pattern[pattern.size() - i] == text[end - j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
            diagonal = up;
        }
    }
    return row;
}

Symbols randomSymbols(QRandomGenerator &random, int length, int alphabet)
{
    Symbols symbols(length);
    for (std::uint32_t &s : symbols)
        s = std::uint32_t(random.bounded(alphabet));
    return symbols;
}

// Patterns across the 64-row word boundary (one to eleven blocks), over small alphabets and a
// large one (where a symbol is in some blocks only), with limits below and above a block's
// height, planted in random text with a few edits so that close matches exist, against the
// cell-by-cell programme.
TEST(ApproximateSearch, agreesWithThePlainDynamicProgramme)
{
    QRandomGenerator random(7);
    for (int round = 0; round < 300; ++round) {
        const int alphabet = round % 5 == 0 ? 2000 : 2 + random.bounded(5);
        const bool longPattern = round % 10 == 0;
        const int m = longPattern ? 300 + random.bounded(400) : 1 + random.bounded(190);
        const Symbols pattern = randomSymbols(random, m, alphabet);
        Symbols text = randomSymbols(random, random.bounded(longPattern ? 1500 : 400), alphabet);
        Symbols planted = pattern;
        for (int edit = random.bounded(4); edit > 0 && !planted.empty(); --edit)
            planted[random.bounded(int(planted.size()))] = std::uint32_t(random.bounded(alphabet));
        text.insert(text.begin() + random.bounded(int(text.size()) + 1), planted.begin(), planted.end());
        const int maxDistance = round % 7 == 0 ? random.bounded(m + 1) : random.bounded(m / 4 + 2);

        const std::vector<int> byEnd = distancesByEnd(pattern, text);
        const auto lowest = std::min_element(byEnd.begin(), byEnd.end());
        const ApproximateSearch::Scan scan =
            ApproximateSearch::bestEnd(ApproximateSearch::Pattern(pattern), text, maxDistance);
        SCOPED_TRACE(round);
        if (lowest == byEnd.end() || *lowest > maxDistance) {
            EXPECT_FALSE(scan.best);
            continue;
        }
        ASSERT_TRUE(scan.best);
        EXPECT_EQ(scan.best->distance, *lowest);
        EXPECT_EQ(scan.best->end, qsizetype(lowest - byEnd.begin()) + 1);

        const ApproximateSearch::Hit withStart =
            ApproximateSearch::withStart(pattern, text, scan.best->end, maxDistance);
        EXPECT_EQ(withStart.distance, scan.best->distance);
        EXPECT_EQ(distance(pattern, Symbols(text.begin() + withStart.start, text.begin() + withStart.end)),
                  scan.best->distance);
        // Of the substrings ending there as close as that, one nearest the pattern's length.
        const std::vector<int> byLength = distancesByLength(pattern, text, withStart.end, m + maxDistance);
        const qsizetype length = withStart.end - withStart.start;
        for (qsizetype other = 0; other < qsizetype(byLength.size()); ++other) {
            if (byLength[other] == withStart.distance) {
                EXPECT_GE(std::abs(other - m), std::abs(length - m));
            }
        }
    }
}

// A pattern of thousands of different symbols with large ids: its masks are kept per block and
// its symbols found through the hash table, not tables as large as the ids.
TEST(ApproximateSearch, aLongPatternOfManyDifferentSymbols)
{
    QRandomGenerator random(5);
    Symbols pattern(4200);
    for (std::size_t i = 0; i < pattern.size(); ++i)
        pattern[i] = 1000000 + 7 * std::uint32_t(i);
    Symbols text;
    for (int i = 0; i < 800; ++i)
        text.push_back(pattern[random.bounded(int(pattern.size()))]);
    Symbols planted = pattern;
    for (int edit = 0; edit < 60; ++edit)
        planted[random.bounded(int(planted.size()))] = std::uint32_t(random.bounded(100));
    planted.erase(planted.begin() + 2000, planted.begin() + 2010);
    text.insert(text.end(), planted.begin(), planted.end());
    for (int i = 0; i < 300; ++i)
        text.push_back(std::uint32_t(random.bounded(100)));

    const std::vector<int> byEnd = distancesByEnd(pattern, text);
    const auto lowest = std::min_element(byEnd.begin(), byEnd.end());
    const ApproximateSearch::Scan scan = ApproximateSearch::bestEnd(ApproximateSearch::Pattern(pattern), text, 420);
    ASSERT_TRUE(scan.best);
    EXPECT_EQ(scan.best->distance, *lowest);
    EXPECT_EQ(scan.best->end, qsizetype(lowest - byEnd.begin()) + 1);
    EXPECT_LT(scan.steps, scan.read * ApproximateSearch::Pattern(pattern).blocks());
    const ApproximateSearch::Hit hit = ApproximateSearch::withStart(pattern, text, scan.best->end, 420);
    EXPECT_EQ(hit.distance, scan.best->distance);
    EXPECT_EQ(hit.start, 800);
}

TEST(ApproximateSearch, symbolsTheTextLacksMatchNothing)
{
    const Symbols pattern{0, 9, 1};
    const Symbols text{0, 1, 0, 1};
    const ApproximateSearch::Scan scan = ApproximateSearch::bestEnd(ApproximateSearch::Pattern(pattern), text, 1);
    ASSERT_TRUE(scan.best);
    EXPECT_EQ(scan.best->distance, 1);
}

// Told that nothing can be closer than one edit, the search stops at the first end that close
// instead of reading on for a better one.
TEST(ApproximateSearch, stopsAtTheFirstEndAsCloseAsPossible)
{
    const Symbols pattern{1, 2, 3, 4, 5, 6};
    Symbols text(1000, 0);
    const Symbols oneEdit{1, 2, 3, 9, 5, 6};
    std::copy(oneEdit.begin(), oneEdit.end(), text.begin() + 100);
    std::copy(oneEdit.begin(), oneEdit.end(), text.begin() + 500);
    const ApproximateSearch::Pattern prepared(pattern);

    const ApproximateSearch::Scan stopping = ApproximateSearch::bestEnd(prepared, text, 2, 1);
    ASSERT_TRUE(stopping.best);
    EXPECT_EQ(stopping.best->end, 106);
    EXPECT_EQ(stopping.best->distance, 1);
    EXPECT_EQ(stopping.read, 106);

    const ApproximateSearch::Scan reading = ApproximateSearch::bestEnd(prepared, text, 2);
    EXPECT_EQ(reading.best, stopping.best);
    EXPECT_EQ(reading.read, 1000);
}

} // namespace
