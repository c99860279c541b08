#include "documents/GraphemeCounter.h"
#include "documents/TokenEstimator.h"

#include <QRandomGenerator>
#include <QString>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(TokenEstimator, codePointsDividedByThreePointEightRoundedAtLeastOne)
{
    struct Case {
        qsizetype codePoints;
        qint64 tokens;
    };
    const Case cases[] = {{0, 0}, {1, 1}, {2, 1}, {5, 1}, {6, 2}, {10, 3}, {19, 5}, {1000, 263}, {10000, 2632}};
    const TokenEstimator estimator;
    for (const Case &c : cases) {
        EXPECT_EQ(estimator.estimateTokens(QString(c.codePoints, u'a')), c.tokens) << c.codePoints;
        EXPECT_EQ(estimator.estimateTokens(QString(c.codePoints, u'合')), c.tokens) << c.codePoints;
    }
    // A character outside the BMP is one code point though it takes two UTF-16 units.
    QString supplementary;
    for (int i = 0; i < 10; ++i)
        supplementary += u"\U00020000"_s;
    EXPECT_EQ(estimator.estimateTokens(supplementary), 3);
    EXPECT_EQ(TokenEstimator::codePointCount(u"a\U0001F600b"_s), 3);
    EXPECT_EQ(TokenEstimator::codePointCount(QString(QChar(0xD800))), 1);
}

// The fast path skips the boundary finder between units it calls simple. Ask the finder itself
// whether any such unit could join a neighbour: put each one beside a representative of every
// class that joins something.
TEST(GraphemeCounter, unitsTakenAsSimpleNeverJoinAClusterByTheFinder)
{
    const QString joiners[] = {
        u"a"_s,
        u"\n"_s,
        u"\u1100"_s /* L */,
        u"\u1161"_s /* V */,
        u"\u11A8"_s /* T */,
        u"\U0001F1E6"_s /* regional indicator */,
        u"\u0600"_s /* prepend */,
    };
    int checked = 0;
    for (char32_t u = 0; u <= 0xFFFF; ++u) {
        if (!GraphemeCounter::cannotJoinCluster(static_cast<char16_t>(u)))
            continue;
        const QString unit(QChar(static_cast<char16_t>(u)));
        ASSERT_EQ(GraphemeCounter::countWithBoundaryFinder(QString(u"a"_s + unit)), 2)
            << std::hex << unsigned(u); // not Extend/ZWJ/SpacingMark
        for (const QString &joiner : joiners)
            ASSERT_EQ(GraphemeCounter::countWithBoundaryFinder(QString(unit + joiner)), 2) << std::hex << unsigned(u);
        ++checked;
    }
    EXPECT_GT(checked, 30000); // Latin, CJK and punctuation all take the fast path
}

TEST(GraphemeCounter, fastCountMatchesTheBoundaryFinderOnMixedText)
{
    const QString pieces[] = {
        u"合同"_s,
        u"abc "_s,
        u"e\u0301"_s,
        u"\r\n"_s,
        u"\r"_s,
        u"\n"_s,
        u"\U0001F468\u200D\U0001F469"_s,
        u"\U0001F1E8\U0001F1F3"_s,
        u"\U0001F1E8"_s,
        u"\U0001F44D\U0001F3FD"_s,
        u"\u1100\u1161\u11A8"_s,
        u"\uAC00\u11A8"_s,
        u"\u0915\u094D\u0937\u093F"_s,
        u"\u0600\u0661"_s,
        u"\u3099"_s,
        u"\u200D"_s,
        u"\uFE0F"_s,
        u"\u2764\uFE0F"_s,
        u"，“”……"_s,
        u"\u00AD"_s,
        u"\t"_s,
        QString(QChar(0xDC00)),
        // Punctuation takes the script of the letters before it, and the finder treats Indic,
        // Thai and Khmer runs by their own rules: "क…" followed by ZWJ breaks before the ZWJ.
        u"\u0915"_s,
        u"…"_s,
        u"\u0E01\u0E33"_s,
        u"\u1780\u17D2\u1781"_s,
        u"Ab"_s,
        u"1."_s,
    };
    QRandomGenerator random(20261216);
    for (int round = 0; round < 20000; ++round) {
        QString text;
        const int count = random.bounded(1, 16);
        for (int i = 0; i < count; ++i)
            text += pieces[random.bounded(int(std::size(pieces)))];
        ASSERT_EQ(GraphemeCounter::count(text), GraphemeCounter::countWithBoundaryFinder(text)) << qPrintable(text);
    }
    EXPECT_EQ(GraphemeCounter::count(QString()), 0);
}
