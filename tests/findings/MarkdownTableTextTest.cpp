/*
 * Tests how MarkdownTableText::plainCellText turns a table cell into plain text, and how
 * EmphasisMarks::withoutPairs pairs * and _ marks. The example table fixes the rules case by case.
 * A random comparison of 20,000 short cells holds withoutPairs to two look-around regular
 * expressions. Long repeated cells of many marks must still come out as expected.
 */
#include "findings/MarkdownTableText.h"
#include "findings/EmphasisMarks.h"

#include <QRandomGenerator>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QString repeated(const QString &piece, int times)
{
    QString text;
    // Reserving once lets cells of tens of thousands of pieces be built without repeated growth.
    text.reserve(piece.size() * times);
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

TEST(MarkdownTableText, takesEmphasisOffOnlyWhereItHugsWords)
{
    // Marks with a space on their inner side ("5 * 3 * 2") or inside a word ("a*b*c",
    // "snake_case_name") stay. A backslash is dropped and its mark kept. <br> becomes a line
    // break, and no pair forms across it.
    const struct {
        QString cell;
        QString plain;
    } cases[] = {
        {u"*约定* 不明"_s, u"约定 不明"_s},
        {u"**Medium** and *low*"_s, u"Medium and low"_s},
        {u"5 * 3 * 2"_s, u"5 * 3 * 2"_s},
        {u"snake_case_name"_s, u"snake_case_name"_s},
        {u"a*b*c"_s, u"a*b*c"_s},
        {u"中*文*字"_s, u"中文字"_s},
        {u"*a *b* c*"_s, u"a *b c*"_s},
        {u"*a*b*"_s, u"a*b"_s},
        {u"_a_ and _b _"_s, u"a and _b _"_s},
        {u"*not<br>closed*"_s, u"*not\nclosed*"_s},
        {u"\\*kept*"_s, u"*kept*"_s},
        {u"***both***"_s, u"both"_s},
        {u"`*code*`"_s, u"code"_s},
        {u"* a*"_s, u"* a*"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MarkdownTableText::plainCellText(c.cell), c.plain) << c.cell.toStdString();
}

// The lazy expressions with look-arounds the scanner replaced, as the rule they state: short
// random cells must come out the same. They are quadratic, so only short text goes through them.
QString throughExpressions(QString text)
{
    // An opening * must not follow a word character, * or backslash, and must come before a
    // non-space. A closing * must follow a non-space and must not come before a word character or
    // *. The lazy group pairs each opener with the nearest closer that fits.
    static const QRegularExpression star(u"(?<![\\w*\\\\])\\*(?=\\S)(.+?)(?<=\\S)\\*(?![\\w*])"_s);
    // The same rule for _, where \w in the look-behind already excludes a preceding underscore.
    static const QRegularExpression underscore(u"(?<![\\w\\\\])_(?=\\S)(.+?)(?<=\\S)_(?!\\w)"_s);
    // Stars go before underscores, in the same order as the nested withoutPairs calls below.
    text.replace(star, u"\\1"_s);
    text.replace(underscore, u"\\1"_s);
    return text;
}

TEST(MarkdownTableText, pairsMarksAsTheLookAroundExpressionsDid)
{
    // Marks appear twice so they come up often. No-break, line, next-line and ideographic spaces
    // sit beside ASCII whitespace because \S decides where a pair may start or end.
    const QString alphabet = u"**__aZ9 \n\r\t\\中é\u00A0\u2028\u0085\u3000.-"_s;
    QRandomGenerator random(11);
    for (int round = 0; round < 20000; ++round) {
        QString text;
        for (int i = random.bounded(1, 14); i > 0; --i)
            text += alphabet[random.bounded(int(alphabet.size()))];
        const QString scanned = EmphasisMarks::withoutPairs(EmphasisMarks::withoutPairs(text, u'*'), u'_');
        // ASSERT stops at the first mismatch and prints the round and the cell that caused it.
        ASSERT_EQ(scanned.toStdString(), throughExpressions(text).toStdString()) << round << ": " << text.toStdString();
    }
}

// Long cells of the shapes that made the expressions quadratic, and others a model may write.
TEST(MarkdownTableText, readsLongCellsOfMarks)
{
    // In openers_then_closers only the first star can open, since every later one follows a
    // letter. It pairs with the first star that comes before a space, and every other mark stays.
    const struct {
        const char *name;
        QString cell;
        QString plain;
    } cases[] = {
        {"unpaired_stars", repeated(u"*a "_s, 32000), repeated(u"*a "_s, 32000).trimmed()},
        {"unpaired_underscores", repeated(u"_a "_s, 32000), repeated(u"_a "_s, 32000).trimmed()},
        {"paired_stars", repeated(u"*a* "_s, 24000), repeated(u"a "_s, 24000).trimmed()},
        {"star_runs", repeated(u"**"_s, 48000) + u"a"_s, u"a"_s},
        {"one_opener", u"*"_s + repeated(u"a"_s, 96000), u"*"_s + repeated(u"a"_s, 96000)},
        {"openers_then_closers", repeated(u"*a"_s, 24000) + repeated(u"a* "_s, 16000),
         u"a"_s + repeated(u"*a"_s, 23999) + u"a "_s + repeated(u"a* "_s, 15999).trimmed()},
        {"backtick_pairs", repeated(u"`a"_s, 48000), repeated(u"a"_s, 48000)},
        {"open_backtick", u"`"_s + repeated(u"a "_s, 48000), u"`"_s + repeated(u"a "_s, 48000).trimmed()},
    };
    for (const auto &c : cases) {
        // The cells are too long to print, so a failure is reported by the case name.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MarkdownTableText::plainCellText(c.cell), c.plain);
    }
}

} // namespace
