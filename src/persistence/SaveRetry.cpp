#include "persistence/SaveRetry.h"

SaveRetry::SaveRetry(std::function<void()> retry, QObject *parent)
    : QObject(parent)
    , m_retry(std::move(retry))
{
    m_timer.setInterval(defaultInterval);
    connect(&m_timer, &QTimer::timeout, this, &SaveRetry::retryNow);
}

void SaveRetry::succeeded()
{
    m_timer.stop();
    if (!m_failure)
        return;
    m_failure.reset();
    Q_EMIT failureChanged();
}

void SaveRetry::failed(const QString &reason)
{
    // Counted from the first failure: a stream of failing changes does not push the retry away.
    if (!m_timer.isActive())
        m_timer.start();
    if (m_failure == reason)
        return;
    m_failure = reason;
    Q_EMIT failureChanged();
}

void SaveRetry::retryNow()
{
    if (m_retry)
        m_retry();
}
