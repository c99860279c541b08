/*
 * An open passes only for an allowed address, within 1500 ms of a recorded activation and 1000 ms
 * after the last open; passing consumes the activation.
 */
#include "rendering/LinkOpenGate.h"

#include "look/ExternalLinks.h"

using namespace Qt::StringLiterals;

void LinkOpenGate::noteUserActivation(qint64 nowMs)
{
    m_activationAt = nowMs;
}

bool LinkOpenGate::allows(const QUrl &url, qint64 nowMs)
{
    if (!ExternalLinks::mayOpen(url))
        return false;
    // A clock reading before the activation counts as no activation at all.
    if (!m_activationAt || nowMs < *m_activationAt || nowMs - *m_activationAt > activationWindowMs)
        return false;
    if (m_lastOpenAt && nowMs - *m_lastOpenAt < minimumIntervalMs)
        return false;
    m_activationAt.reset();
    m_lastOpenAt = nowMs;
    return true;
}
