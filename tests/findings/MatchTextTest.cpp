#include "findings/MatchText.h"

#include <QString>

#include <gtest/gtest.h>

namespace {

// A letter and a run of combining marks of two classes, as long as a table cell can be: the
// letter composes with its mark as usual, the run is reduced a stretch at a time (reordering it
// whole took seconds), and every character still maps back into the text.
TEST(MatchText, reducesALongRunOfCombiningMarks)
{
    QString text = QStringLiteral("a");
    for (int i = 0; i < 64000; ++i)
        text += QChar(i % 2 ? 0x0301 : 0x0316);
    const MatchText reduced = MatchText::of(text);
    ASSERT_EQ(reduced.chars.size(), 64000u);
    EXPECT_EQ(reduced.chars[0], U'\u00E1');
    EXPECT_EQ(reduced.from[0], 0);
    for (std::size_t i = 1; i < reduced.chars.size(); ++i) {
        ASSERT_LE(reduced.from[i - 1], reduced.from[i]);
        ASSERT_LE(reduced.to[i], text.size());
    }
}

} // namespace
