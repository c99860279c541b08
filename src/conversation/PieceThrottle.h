#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPair>
#include <QTimer>
#include <QUuid>

#include <functional>

// Gathers the streamed pieces that reached the view model and hands them to the screen at most
// every minimumIntervalMs, less often when drawing them was slow (a very long answer): a stream of
// 100 pieces a second would otherwise lay out and draw the growing answer 100 times a second.
// A message that got several pieces meanwhile is handed over once.
class PieceThrottle : public QObject
{
    Q_OBJECT

public:
    // One changed message: its session's id and its own.
    using Piece = QPair<QUuid, QUuid>;
    using Apply = std::function<void(const QList<Piece> &)>;

    static constexpr int minimumIntervalMs = 30;

    // apply draws the pieces; the time it takes sets the next interval. clock gives the current
    // time in milliseconds (a steady clock unless a test stands in for it).
    explicit PieceThrottle(Apply apply, std::function<qint64()> clock = {}, QObject *parent = nullptr);

    // A message of a session changed; it is handed over when the interval runs out.
    void add(const QUuid &sessionID, const QUuid &messageID);
    // Drops the waiting pieces (the screen is about to show the model's whole state anyway).
    void clear();
    // Hands over the waiting pieces now, as the timer does.
    void flush();

    const QList<Piece> &pending() const { return m_pending; }
    bool isScheduled() const { return m_timer.isActive(); }
    int intervalMs() const { return m_timer.interval(); }
    // The wait before the next hand-over when the last one took spentMs: three times the cost,
    // so that drawing takes at most a quarter of the time.
    static int intervalAfter(qint64 spentMs);

private:
    Apply m_apply;
    std::function<qint64()> m_clock;
    QElapsedTimer m_steady;
    QTimer m_timer;
    QList<Piece> m_pending;
};
