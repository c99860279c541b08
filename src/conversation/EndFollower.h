#pragma once

#include <QObject>
#include <QTimer>
#include <QUuid>

#include <optional>

// Decides when the message list keeps its end in view. The list follows its end while it is at the
// end: a new last message is scrolled to after a short delay, and rows that grow or get their exact
// height keep the end in view while the list is pinned there (scrolled to the end by the screen,
// and not moved by the user since). Any scrolling by the user unpins it; scrolled up, the list
// stays where the user put it. The screen feeds it the scroll bar's value and maximum and does what
// it decides.
class EndFollower : public QObject
{
    Q_OBJECT

public:
    // How far the end of the list may be below the visible area and still count as "at the end".
    static constexpr int bottomSlack = 40;
    // Time after which a new last message is scrolled into view.
    static constexpr int followDelayMs = 80;

    explicit EndFollower(QObject *parent = nullptr);

    bool isAtBottom() const { return m_atBottom; }
    bool isPinned() const { return m_pinned; }
    bool isFollowPending() const { return m_followTimer.isActive(); }

    // The list's position: the scroll bar's value and maximum (after a resize, say).
    void setPosition(int value, int maximum);
    // The scroll bar moved. A move that is neither ours nor our animation's is the user's.
    void valueChanged(int value, int maximum, bool animating);
    // The scroll range changed (rows added or grown). True when the list must go to its end now.
    [[nodiscard]] bool rangeChanged(int value, int maximum);
    // Rows that had estimated heights got their exact ones. True when the list must go to its end.
    [[nodiscard]] bool estimatesCorrected() const { return m_pinned; }
    // The list shows a session (or none): another one stays at its end only when the list was.
    void sessionShown(const std::optional<QUuid> &id);
    // The list's last message; a new one is followed after followDelayMs if the list is at its end.
    void lastMessageIs(const QUuid &id);
    // The screen starts scrolling to the end; until ownScrollEnded the bar's moves are not the user's.
    void ownScrollStarted();
    void ownScrollEnded(int value, int maximum);
    // The screen starts an animated scroll to the end (its moves are reported as animating).
    void pin() { m_pinned = true; }

Q_SIGNALS:
    // Time to scroll to the new last message (the list was still at its end when the delay ran out).
    void followDue();

private:
    bool m_atBottom = true;
    bool m_pinned = true;
    bool m_ownScroll = false;
    QUuid m_lastMessageID;
    std::optional<QUuid> m_sessionID;
    QTimer m_followTimer;
};
