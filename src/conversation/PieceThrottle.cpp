/*
 * Collects changed (session, message) pairs and hands them to the apply callback from a
 * single-shot timer. add queues each pair once and starts the timer if it is idle. flush hands
 * over the whole batch and times the callback to set the next interval. clear drops the batch.
 */
#include "conversation/PieceThrottle.h"

#include <limits>

PieceThrottle::PieceThrottle(Apply apply, std::function<qint64()> clock, QObject *parent)
    : QObject(parent)
    , m_apply(std::move(apply))
    , m_clock(std::move(clock))
{
    if (!m_clock) {
        m_steady.start();
        m_clock = [this] { return m_steady.elapsed(); };
    }
    m_timer.setSingleShot(true);
    m_timer.setInterval(minimumIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &PieceThrottle::flush);
}

int PieceThrottle::intervalAfter(qint64 spentMs)
{
    // For example, a 40 ms draw gives max(30, 120) = 120 ms, and a 5 ms draw gives the 30 ms
    // floor; the int cap keeps a huge cost from overflowing.
    const qint64 wait = qMax<qint64>(minimumIntervalMs, 3 * spentMs);
    return int(qMin<qint64>(wait, std::numeric_limits<int>::max()));
}

void PieceThrottle::add(const QUuid &sessionID, const QUuid &messageID)
{
    const Piece piece(sessionID, messageID);
    if (!m_pending.contains(piece))
        m_pending.append(piece);
    if (!m_timer.isActive())
        m_timer.start();
}

void PieceThrottle::clear()
{
    m_pending.clear();
    m_timer.stop();
}

void PieceThrottle::flush()
{
    m_timer.stop();
    if (m_pending.isEmpty())
        return;
    const qint64 start = m_clock();
    // The exchange empties the queue before apply runs, so pairs added during the draw land in a
    // fresh list.
    m_apply(std::exchange(m_pending, {}));
    m_timer.setInterval(intervalAfter(m_clock() - start));
    // Pieces that came while drawing wait for the next interval.
    if (!m_pending.isEmpty())
        m_timer.start();
}
