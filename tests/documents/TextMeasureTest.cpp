/*
 * Checks that the token estimate depends only on the number of code points, for ASCII, CJK and
 * supplementary characters alike, and that codePointCount counts a surrogate pair once.
 */
#include "documents/TokenEstimator.h"

#include <QString>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(TokenEstimator, codePointsDividedByThreePointEightRoundedAtLeastOne)
{
    struct Case {
        qsizetype codePoints;
        qint64 tokens;
    };
    // Expected tokens are codePoints / 3.8 rounded to nearest, but at least one for non-empty
    // text: 5 gives 1.32 → 1, 6 gives 1.58 → 2, and 1 gives 1 rather than 0.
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
    // Ten such characters are 20 UTF-16 units, which would give 5; as 10 code points they give 10
    // / 3.8 → 3.
    EXPECT_EQ(estimator.estimateTokens(supplementary), 3);
    EXPECT_EQ(TokenEstimator::codePointCount(u"a\U0001F600b"_s), 3);
    EXPECT_EQ(TokenEstimator::codePointCount(QString(QChar(0xD800))), 1);
}
