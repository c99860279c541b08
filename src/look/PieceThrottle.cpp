/*
 * Runs the timer shared by the piece throttles. A single-shot timer calls the subclass's
 * flushPending, and each timed hand-over resets the interval from its cost.
 */
#include "look/PieceThrottle.h"

#include <limits>

PieceThrottleBase::PieceThrottleBase(std::function<qint64()> clock, QObject *parent)
    : QObject(parent)
    , m_clock(std::move(clock))
{
    if (!m_clock) {
        m_steady.start();
        // Without a given clock, the steady timer started here measures time.
        m_clock = [this] { return m_steady.elapsed(); };
    }
    m_timer.setSingleShot(true);
    m_timer.setInterval(minimumIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, [this] { flushPending(); });
}

int PieceThrottleBase::intervalAfter(qint64 spentMs)
{
    // For example, a 5 ms hand-over keeps the 30 ms floor, and a 40 ms one gives 120 ms.
    const qint64 wait = qMax<qint64>(minimumIntervalMs, 3 * spentMs);
    return int(qMin<qint64>(wait, std::numeric_limits<int>::max()));
}

void PieceThrottleBase::schedule()
{
    // A running timer is not restarted, so the first add starts the wait and later adds do not
    // push it back.
    if (!m_timer.isActive())
        m_timer.start();
}

void PieceThrottleBase::timed(const std::function<void()> &handOver)
{
    const qint64 start = m_clock();
    handOver();
    m_timer.setInterval(intervalAfter(m_clock() - start));
}
