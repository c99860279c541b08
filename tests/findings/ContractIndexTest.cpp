/*
 * Checks ContractIndex against a plain search of the same text after MatchText reduces it. The
 * index turns a pattern into symbols with symbolsOf. For a start position, its occurrences, first,
 * last and candidates answers must agree with the starts that std::u32string::find reports. A
 * character absent from the indexed text must get a symbol that matches nowhere.
 */
#include "findings/ContractIndex.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

// Collects every start, overlapping ones included, because each search resumes one past the
// previous start rather than past its end. For "aa" in "aaa" this gives 0 and 1, in ascending
// order, which the upper_bound further down relies on.
std::vector<qsizetype> startsByBruteForce(const std::u32string &text, const std::u32string &pattern)
{
    std::vector<qsizetype> starts;
    for (std::size_t at = text.find(pattern); at != std::u32string::npos; at = text.find(pattern, at + 1))
        starts.push_back(qsizetype(at));
    return starts;
}

// Random texts over three letters, half of them one short unit repeated with a few changes (where
// a pattern agrees with the text for a long way at many places, and the index's places are
// handed over to reading the text), against a plain search of the same reduced text.
TEST(ContractIndex, findsWhatAPlainSearchFinds)
{
    // A fixed seed makes every run see the same 400 rounds, so a failing round can be replayed
    // from the round number in the trace.
    QRandomGenerator random(3);
    for (int round = 0; round < 400; ++round) {
        QString text;
        const int length = random.bounded(1, 600);
        // Even rounds build a periodic text from a unit of one to three letters and then change up
        // to three letters in it.
        if (round % 2 == 0) {
            QString unit;
            for (int i = random.bounded(1, 4); i > 0; --i)
                unit += QChar(u'a' + random.bounded(3));
            while (text.size() < length)
                text += unit;
            for (int changes = random.bounded(4); changes > 0; --changes)
                text[random.bounded(int(text.size()))] = QChar(u'a' + random.bounded(3));
        } else {
            for (int i = 0; i < length; ++i)
                text += QChar(u'a' + random.bounded(3));
        }
        const ContractIndex index(text);
        const std::u32string reduced = MatchText::of(text).chars;

        // substr stops at the end of the reduced text, so a pattern taken near the end can be
        // shorter than patternLength.
        const qsizetype patternLength = random.bounded(1, 80);
        const qsizetype at = random.bounded(int(reduced.size()));
        std::u32string pattern = reduced.substr(at, patternLength);
        // In one round out of three a letter of the pattern is replaced, so the pattern may occur
        // nowhere in the text.
        if (random.bounded(3) == 0)
            pattern[random.bounded(int(pattern.size()))] = U'a' + random.bounded(3);
        const std::vector<std::uint32_t> symbols = index.symbolsOf(pattern);
        const std::vector<qsizetype> expected = startsByBruteForce(reduced, pattern);
        // from runs up to and including reduced.size(), so asking from the very end is tried too.
        const qsizetype from = random.bounded(int(reduced.size()) + 1);

        SCOPED_TRACE(testing::Message() << "round " << round << ", from " << from);
        std::vector<qsizetype> after;
        std::copy_if(expected.begin(), expected.end(), std::back_inserter(after),
                     [from](qsizetype start) { return start >= from; });
        EXPECT_EQ(index.occurrences(symbols, from), after);
        // candidates is only held to be at least the true count, never equal to it.
        EXPECT_GE(index.candidates(symbols, from), qsizetype(after.size()));
        EXPECT_EQ(index.first(symbols, from), after.empty() ? -1 : after.front());
        // last is the greatest start not after from. upper_bound finds the first start above from,
        // and the one before it is the answer. With starts {2, 5}, from 5 gives 5 and from 1 gives
        // -1.
        const auto lastBefore = std::upper_bound(expected.begin(), expected.end(), from);
        EXPECT_EQ(index.last(symbols, from), lastBefore == expected.begin() ? -1 : *(lastBefore - 1));
    }
}

TEST(ContractIndex, aCharacterTheContractLacksIsNowhere)
{
    const ContractIndex index(QStringLiteral("abcabc"));
    // 'x' is not in "abcabc", and the test expects its symbol to equal alphabetSize(). Every query
    // on a pattern holding that symbol then finds nothing.
    const std::vector<std::uint32_t> symbols = index.symbolsOf(U"bcx");
    EXPECT_EQ(symbols[2], index.alphabetSize());
    EXPECT_TRUE(index.occurrences(symbols).empty());
    EXPECT_EQ(index.first(symbols, 0), -1);
    EXPECT_EQ(index.last(symbols, 5), -1);
    EXPECT_EQ(index.candidates(symbols, 0), 0);
}

} // namespace
