#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QTimer>

#include <functional>
#include <utility>

// What every piece throttle shares: the timer and the pace. Drawing that took long makes the next
// hand-over wait longer (see intervalAfter).
class PieceThrottleBase : public QObject
{
    Q_OBJECT

public:
    static constexpr int minimumIntervalMs = 30;

    bool isScheduled() const { return m_timer.isActive(); }
    int intervalMs() const { return m_timer.interval(); }
    // The wait before the next hand-over when the last one took spentMs: three times the cost,
    // so that drawing takes at most a quarter of the time.
    static int intervalAfter(qint64 spentMs);

protected:
    // clock gives the current time in milliseconds (a steady clock unless a test stands in for it).
    explicit PieceThrottleBase(std::function<qint64()> clock, QObject *parent);

    void schedule();
    void unschedule() { m_timer.stop(); }
    // Runs the hand-over, and sets the next interval from the time it took.
    void timed(const std::function<void()> &handOver);
    virtual void flushPending() = 0;

private:
    std::function<qint64()> m_clock;
    QElapsedTimer m_steady;
    QTimer m_timer;
};

// Gathers the streamed pieces that reached a view model and hands them to the screen at most
// every minimumIntervalMs, less often when drawing them was slow (a very long answer): a stream of
// 100 pieces a second would otherwise lay out and draw the growing answer 100 times a second.
// A piece is named by the key of what it changed (a chat message, a review stage); a key that got
// several pieces meanwhile is handed over once.
template <typename Key> class PieceThrottle : public PieceThrottleBase
{
public:
    using Apply = std::function<void(const QList<Key> &)>;

    // apply draws the changed keys; the time it takes sets the next interval.
    explicit PieceThrottle(Apply apply, std::function<qint64()> clock = {}, QObject *parent = nullptr)
        : PieceThrottleBase(std::move(clock), parent)
        , m_apply(std::move(apply))
    {}

    // What the key names changed; it is handed over when the interval runs out.
    void add(const Key &key)
    {
        if (!m_pending.contains(key))
            m_pending.append(key);
        schedule();
    }
    // Drops the waiting pieces (the screen is about to show the model's whole state anyway).
    void clear()
    {
        m_pending.clear();
        unschedule();
    }
    // Hands over the waiting pieces now, as the timer does.
    void flush()
    {
        unschedule();
        if (m_pending.isEmpty())
            return;
        timed([this] { m_apply(std::exchange(m_pending, {})); });
        // Pieces that came while drawing wait for the next interval.
        if (!m_pending.isEmpty())
            schedule();
    }

    const QList<Key> &pending() const { return m_pending; }

protected:
    void flushPending() override { flush(); }

private:
    Apply m_apply;
    QList<Key> m_pending;
};
