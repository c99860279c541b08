#include "conversation/EndFollower.h"

EndFollower::EndFollower(QObject *parent)
    : QObject(parent)
{
    m_followTimer.setSingleShot(true);
    m_followTimer.setInterval(followDelayMs);
    connect(&m_followTimer, &QTimer::timeout, this, [this] {
        // The user may have scrolled away meanwhile; then the list stays where they put it.
        if (m_atBottom)
            Q_EMIT followDue();
    });
}

void EndFollower::setPosition(int value, int maximum)
{
    // The end of the list lies (maximum - value) below the visible area.
    m_atBottom = maximum - value <= bottomSlack;
    if (!m_atBottom)
        m_pinned = false;
}

void EndFollower::valueChanged(int value, int maximum, bool animating)
{
    if (!m_ownScroll && !animating)
        m_pinned = false;
    setPosition(value, maximum);
}

bool EndFollower::rangeChanged(int value, int maximum)
{
    if (m_pinned)
        return true;
    setPosition(value, maximum);
    return false;
}

void EndFollower::sessionShown(const std::optional<QUuid> &id)
{
    if (id == m_sessionID)
        return;
    m_sessionID = id;
    m_pinned = m_atBottom;
}

void EndFollower::lastMessageIs(const QUuid &id)
{
    if (id == m_lastMessageID)
        return;
    m_lastMessageID = id;
    if (m_atBottom)
        m_followTimer.start();
}

void EndFollower::ownScrollStarted()
{
    m_pinned = true;
    m_ownScroll = true;
}

void EndFollower::ownScrollEnded(int value, int maximum)
{
    m_ownScroll = false;
    setPosition(value, maximum);
}
