#include "conversation/EndFollower.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

constexpr int slack = EndFollower::bottomSlack;

} // namespace

TEST(EndFollower, theEndCountsAsReachedWithinTheSlack)
{
    const struct {
        int value;
        int maximum;
        bool atBottom;
    } cases[] = {
        {0, 0, true}, {1000, 1000, true}, {1000 - slack, 1000, true}, {999 - slack, 1000, false}, {0, 1000, false}};
    for (const auto &c : cases) {
        EndFollower follower;
        follower.setPosition(c.value, c.maximum);
        EXPECT_EQ(follower.isAtBottom(), c.atBottom) << c.value << " of " << c.maximum;
        // Away from the end, growing rows no longer pull the list down.
        EXPECT_EQ(follower.isPinned(), c.atBottom) << c.value << " of " << c.maximum;
    }
}

// Pinned to the end, grown rows and corrected heights keep the end in view; once the user moves
// the list (even a little, still within the slack), they no longer do.
TEST(EndFollower, onlyTheUsersOwnScrollingUnpinsTheEnd)
{
    EndFollower follower;
    EXPECT_TRUE(follower.rangeChanged(0, 500));
    EXPECT_TRUE(follower.estimatesCorrected());

    // Our own scroll to the end and the last steps of our animation do not count as the user's.
    follower.ownScrollStarted();
    follower.valueChanged(500, 500, false);
    follower.ownScrollEnded(500, 500);
    follower.valueChanged(580, 600, true);
    EXPECT_TRUE(follower.isPinned());
    EXPECT_TRUE(follower.rangeChanged(580, 700));

    follower.valueChanged(690, 700, false); // the user, by 10 pixels
    EXPECT_TRUE(follower.isAtBottom());
    EXPECT_FALSE(follower.isPinned());
    EXPECT_FALSE(follower.rangeChanged(690, 800));
    EXPECT_FALSE(follower.estimatesCorrected());
    EXPECT_FALSE(follower.isAtBottom()); // the rows grew below the user's position

    // Scrolling to the end again pins it.
    follower.ownScrollStarted();
    follower.ownScrollEnded(800, 800);
    EXPECT_TRUE(follower.isPinned());
    EXPECT_TRUE(follower.isAtBottom());
}

TEST(EndFollower, anotherSessionStaysAtItsEndOnlyWhenTheListWasAtTheEnd)
{
    const QUuid first = QUuid::createUuid();
    const QUuid second = QUuid::createUuid();
    EndFollower follower;
    follower.sessionShown(first);
    follower.valueChanged(0, 1000, false); // the user scrolls to the top
    follower.sessionShown(second);
    EXPECT_FALSE(follower.isPinned());

    follower.valueChanged(1000, 1000, false); // and back to the end of the other session
    EXPECT_FALSE(follower.isPinned());
    follower.sessionShown(second); // the same session again changes nothing
    EXPECT_FALSE(follower.isPinned());
    follower.sessionShown(std::nullopt);
    EXPECT_TRUE(follower.isPinned());
}

TEST(EndFollower, aNewLastMessageIsFollowedOnlyWhileTheListStaysAtItsEnd)
{
    EndFollower follower;
    QSignalSpy due(&follower, &EndFollower::followDue);
    const QUuid question = QUuid::createUuid();

    follower.setPosition(1000, 1000);
    follower.lastMessageIs(question);
    EXPECT_TRUE(follower.isFollowPending());
    EXPECT_TRUE(due.wait(5000));
    EXPECT_EQ(due.size(), 1);

    // The same last message again (a streamed piece) is no new message.
    follower.lastMessageIs(question);
    EXPECT_FALSE(follower.isFollowPending());

    // The user scrolls up before the delay runs out: the list stays where they put it.
    follower.lastMessageIs(QUuid::createUuid());
    follower.valueChanged(0, 1000, false);
    EXPECT_FALSE(due.wait(3 * EndFollower::followDelayMs));
    EXPECT_EQ(due.size(), 1);

    // Scrolled up, a new message starts no follow at all.
    follower.lastMessageIs(QUuid::createUuid());
    EXPECT_FALSE(follower.isFollowPending());
}
