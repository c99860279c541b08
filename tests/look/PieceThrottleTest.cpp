/*
 * Tests PieceThrottle, which gathers the pieces added between hand-overs and passes them to a
 * callback as one list with duplicates merged, in first-arrival order. ThrottleOnClock supplies
 * both the callback and the clock the throttle reads, and its callback advances that clock, so the
 * test decides how long each hand-over takes. The throttle sets its next interval from that time.
 * The last test builds the throttle with only a callback and waits for the timer to hand the
 * pieces over.
 */
#include "look/PieceThrottle.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Piece = QPair<QUuid, QUuid>;
using Throttle = PieceThrottle<Piece>;

// A throttle on a clock the test moves: drawing "takes" whatever the test says it takes.
struct ThrottleOnClock {
    // The clock handed to the throttle; only the callback moves it.
    qint64 now = 0;
    qint64 drawingTakes = 0;
    QList<QList<Piece>> handedOver;
    // The clock advances by drawingTakes inside the callback, so a reading before and after the
    // hand-over differs by exactly that amount.
    Throttle throttle{[this](const QList<Piece> &pieces) {
                          handedOver.append(pieces);
                          now += drawingTakes;
                      },
                      [this] { return now; }};
};

} // namespace

TEST(PieceThrottle, gathersEachChangedMessageOnceInTheOrderTheyCame)
{
    ThrottleOnClock t;
    const QUuid session = QUuid::createUuid();
    const QUuid answer = QUuid::createUuid();
    const QUuid other = QUuid::createUuid();
    EXPECT_FALSE(t.throttle.isScheduled());
    // Three adds of answer and one of other give the list answer, other: the repeats stay at the
    // place of the first.
    t.throttle.add({session, answer});
    t.throttle.add({session, answer});
    t.throttle.add({session, other});
    t.throttle.add({session, answer});
    EXPECT_TRUE(t.throttle.isScheduled());
    t.throttle.flush();
    ASSERT_EQ(t.handedOver.size(), 1);
    EXPECT_EQ(t.handedOver[0], (QList<Piece>{{session, answer}, {session, other}}));
    EXPECT_FALSE(t.throttle.isScheduled());

    // Nothing waiting: nothing is handed over.
    t.throttle.flush();
    EXPECT_EQ(t.handedOver.size(), 1);

    // Cleared pieces are never handed over, and no hand-over stays scheduled for them.
    t.throttle.add({session, answer});
    // clear drops the waiting pieces and cancels the scheduled hand-over; the flush after it
    // therefore hands nothing over.
    t.throttle.clear();
    EXPECT_FALSE(t.throttle.isScheduled());
    t.throttle.flush();
    EXPECT_EQ(t.handedOver.size(), 1);
}

TEST(PieceThrottle, waitsLongerAfterSlowDrawingAndBackWhenItIsFastAgain)
{
    ThrottleOnClock t;
    const QUuid session = QUuid::createUuid();
    const QUuid answer = QUuid::createUuid();
    // From the table, 50 becomes 150 and 400 becomes 1200, three times the drawing time. Times of
    // 2 and 10 stay at the minimum, and a fast hand-over after a slow one returns straight to the
    // minimum.
    const struct {
        qint64 drawingTakes;
        int nextInterval;
    } steps[] = {{2, Throttle::minimumIntervalMs},
                 {50, 150},
                 {10, Throttle::minimumIntervalMs},
                 {400, 1200},
                 {0, Throttle::minimumIntervalMs}};
    EXPECT_EQ(t.throttle.intervalMs(), Throttle::minimumIntervalMs);
    for (const auto &step : steps) {
        t.drawingTakes = step.drawingTakes;
        t.throttle.add({session, answer});
        t.throttle.flush();
        EXPECT_EQ(t.throttle.intervalMs(), step.nextInterval) << step.drawingTakes;
    }
}

// The timer hands the pieces over by itself, once for everything that came meanwhile.
TEST(PieceThrottle, handsOverWhenTheIntervalRunsOut)
{
    int handOvers = 0;
    QList<Piece> last;
    // With no clock given, the throttle runs on its own clock and timer.
    Throttle throttle([&](const QList<Piece> &pieces) {
        ++handOvers;
        last = pieces;
    });
    const QUuid session = QUuid::createUuid();
    const QUuid answer = QUuid::createUuid();
    for (int i = 0; i < 5; ++i)
        throttle.add({session, answer});
    EXPECT_EQ(handOvers, 0);
    // qWaitFor spins the event loop so the throttle's timer can fire, giving up after 5 seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return handOvers > 0; }, 5000));
    // The five adds of one piece lead to one hand-over holding that piece once.
    EXPECT_EQ(handOvers, 1);
    EXPECT_EQ(last, QList<Piece>{Piece(session, answer)});
    EXPECT_TRUE(throttle.pending().isEmpty());
    EXPECT_FALSE(throttle.isScheduled());
}
