#include "core/GraphemeCounter.h"

#include <QRandomGenerator>
#include <QString>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Texts whose clusters the fast paths could get wrong: line ends, combining marks, emoji
// sequences, flags, Hangul, Indic, Thai and Khmer syllables, prepended marks, kana voicing,
// variation selectors, lone surrogates, and the plain Latin, CJK and punctuation they skip over.
// Punctuation takes the script of the letters before it, and the finder treats Indic, Thai and
// Khmer runs by their own rules: "क…" followed by ZWJ breaks before the ZWJ.
const QString pieces[] = {
    u"合同"_s,
    u"abc "_s,
    u"e\u0301"_s,
    u"\r\n"_s,
    u"\r"_s,
    u"\n"_s,
    u"\U0001F468\u200D\U0001F469"_s,
    u"👩‍👩‍👧!"_s,
    u"\U0001F1E8\U0001F1F3"_s,
    u"\U0001F1E8"_s,
    u"\U0001F44D\U0001F3FD"_s,
    u"\u1100\u1161\u11A8"_s,
    u"\uAC00\u11A8"_s,
    u"한국어"_s,
    u"\u0915\u094D\u0937\u093F"_s,
    u"\u0600\u0661"_s,
    u"\u3099"_s,
    u"〪合"_s,
    u"ｶﾞ"_s,
    u"ＡＢ"_s,
    u"\u200D"_s,
    u"\uFE0F"_s,
    u"\u2764\uFE0F"_s,
    u"合\uFE0F"_s,
    u"，“”……"_s,
    u"\u00AD\u02FF\u3000"_s,
    u"\t"_s,
    QString(QChar(0xDC00)),
    QString(QChar(0xD83D)),
    u"\u0915"_s,
    u"…"_s,
    u"\u0E01\u0E33"_s,
    u"\u1780\u17D2\u1781"_s,
    u"Ab"_s,
    u"1."_s,
};

// The text cut at random places, surrogate pairs included, as a stream would deliver it.
qint64 runningCount(const QString &text, QRandomGenerator &random)
{
    GraphemeCounter::Running running;
    for (qsizetype at = 0; at < text.size();) {
        const qsizetype length = std::min<qsizetype>(random.bounded(1, 6), text.size() - at);
        running.append(QStringView(text).sliced(at, length));
        at += length;
    }
    return running.count();
}

} // namespace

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

// Whole texts and texts arriving in pieces count as the boundary finder counts the whole text:
// each piece alone, then random mixes, short and long enough to be cut into many segments.
TEST(GraphemeCounter, countsAsTheBoundaryFinderWholeAndInPieces)
{
    QRandomGenerator random(20261216);
    EXPECT_EQ(GraphemeCounter::count(QString()), 0);
    EXPECT_EQ(GraphemeCounter::Running().count(), 0);
    for (const QString &piece : pieces) {
        const qint64 expected = GraphemeCounter::countWithBoundaryFinder(piece);
        EXPECT_EQ(GraphemeCounter::count(piece), expected) << qPrintable(piece);
        EXPECT_EQ(runningCount(piece, random), expected) << qPrintable(piece);
    }
    for (int round = 0; round < 20000; ++round) {
        QString text;
        const int count = round % 10 == 0 ? random.bounded(16, 200) : random.bounded(1, 16);
        for (int i = 0; i < count; ++i)
            text += pieces[random.bounded(int(std::size(pieces)))];
        const qint64 expected = GraphemeCounter::countWithBoundaryFinder(text);
        ASSERT_EQ(GraphemeCounter::count(text), expected) << qPrintable(text);
        // The finder gives marks and symbols at the very start the script of the first letter
        // after them, however far away; a stream only ever starts with what it has (see
        // GraphemeCounter.h), so in pieces the text starts with a letter.
        const QString streamed = u"A"_s + text;
        ASSERT_EQ(runningCount(streamed, random), GraphemeCounter::countWithBoundaryFinder(streamed))
            << qPrintable(streamed);
    }
}

// A letter followed by a quarter of a million combining marks is one character, however the marks
// arrive; counted afresh on every piece this would take hours.
TEST(GraphemeCounter, runningCountOfAnEndlessClusterStaysOneAndCheap)
{
    GraphemeCounter::Running running;
    running.append(u"e"_s);
    const QString marks = u"\u0301\u0302\u0303"_s;
    for (int i = 0; i < 80000; ++i)
        running.append(QStringView(marks).first(1 + i % 3));
    EXPECT_EQ(running.count(), 1);
    running.append(u"合同"_s);
    EXPECT_EQ(running.count(), 3);
    running.clear();
    running.append(u"\u0301"_s);
    EXPECT_EQ(running.count(), 1);
}
