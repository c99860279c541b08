#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>

// What a store could not write: the reason of the last failed save, kept until a save succeeds,
// and a retry every interval meanwhile (the next change saves anyway). The window shows the
// reason and asks before quitting while there is one. Lives on the UI thread.
class SaveRetry : public QObject
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds defaultInterval = std::chrono::seconds(30);

    // `retry` saves the current state again; it reports back through succeeded() or failed().
    explicit SaveRetry(std::function<void()> retry, QObject *parent = nullptr);

    // The system's reason for the last failed save; nothing once a save has succeeded.
    const std::optional<QString> &failure() const { return m_failure; }
    bool isPending() const { return m_failure.has_value(); }

    void succeeded();
    void failed(const QString &reason);
    // Tries again at once (the user asked, or the window is about to close).
    void retryNow();

    std::chrono::milliseconds interval() const { return m_timer.intervalAsDuration(); }
    void setInterval(std::chrono::milliseconds interval) { m_timer.setInterval(interval); }

Q_SIGNALS:
    void failureChanged();

private:
    std::function<void()> m_retry;
    std::optional<QString> m_failure;
    QTimer m_timer;
};
