#pragma once

#include "core/L.h"

#include <QString>

#include <exception>

// A failure below HTTP: no connection, DNS, TLS, the 60-second idle timeout, or a cancelled
// transfer. Thrown by value next to ReviewError. Callers show `description` as it is (the review
// puts its stage prefix in front of it); `cancelled` tells a transfer that we aborted on purpose
// from one that failed, so that a cancelled task can stay silent.
struct TransportError : std::exception {
    QString description;
    bool cancelled = false;
    // The service could not be reached at all (no route, no name, refused, a proxy or TLS that
    // failed): every other request to it would fail the same way.
    bool unreachable = false;

    TransportError(QString description, bool cancelled, bool unreachable = false)
        : description(std::move(description))
        , cancelled(cancelled)
        , unreachable(unreachable)
    {}
    const char *what() const noexcept override { return "transport error"; }

    // What a task whose token was cancelled ends with.
    static TransportError cancellation() { return TransportError(QStringLiteral("Operation canceled"), true); }

    // The answer stopped for longer than the idle limit between its pieces; in the interface
    // language like Qt's own (translated) network texts.
    static TransportError idleTimeout()
    {
        return TransportError(L::text(QStringLiteral("请求超时：长时间未收到任何数据。"),
                                      QStringLiteral("The request timed out: no data was received for too long.")),
                              false);
    }

    // The service did not begin to answer within the first-token wait.
    static TransportError firstByteTimeout(int seconds)
    {
        return TransportError(
            L::text(QStringLiteral("请求超时：服务在 %1 秒内没有开始回答。模型较慢时，可在设置中调大“首字等待时间”。"),
                    QStringLiteral("The request timed out: the service did not begin to answer within %1 s. For a "
                                   "slow model, lengthen “Wait for the first token” in Settings."))
                .arg(seconds),
            false);
    }
};
