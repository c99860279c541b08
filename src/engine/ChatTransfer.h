#pragma once

#include "core/CancellationToken.h"

#include <QByteArray>
#include <QPointer>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

// Limits that keep a hostile or broken peer from growing our memory without bound.
namespace ResponseLimits {
// Whole body of a one-shot answer.
inline constexpr qint64 maxOneShotBodyBytes = 32LL * 1024 * 1024;
// One line of a streamed answer.
inline constexpr qint64 maxStreamLineBytes = 4LL * 1024 * 1024;
// The whole of one streamed answer: far beyond any real answer, and a peer that trickles
// keep-alives or reasoning forever still ends.
inline constexpr qint64 maxStreamBodyBytes = 64LL * 1024 * 1024;
} // namespace ResponseLimits

// One POST to the chat-completions endpoint, read as the caller needs it: whole, or piece by
// piece as it arrives. Lives inside one coroutine; every wait gives the UI thread up, and every
// wait ends with a TransportError once the token is cancelled (the transfer is aborted).
class ChatTransfer
{
public:
    // How long the transfer may go without data: before the first bytes of the answer's body (a
    // slow model reading a long contract first), and between pieces after that.
    struct Timeouts {
        std::chrono::milliseconds firstByte{60000};
        std::chrono::milliseconds idle{60000};
    };

    // Sends at once: method POST, "Content-Type: application/json", "Authorization: Bearer " +
    // apiKey as stored (line breaks, which cannot be part of a header, left out; no header at all
    // for a blank key). A transfer silent for longer than its timeout fails.
    // Without a body it is a GET (the model listing), with the same key and limits.
    ChatTransfer(QNetworkAccessManager *network, const QUrl &endpoint, const QString &apiKey,
                 const std::optional<QByteArray> &body, Timeouts timeouts, CancellationToken cancellation);
    ~ChatTransfer();
    ChatTransfer(const ChatTransfer &) = delete;
    ChatTransfer &operator=(const ChatTransfer &) = delete;

    // Waits for the status line and headers. Returns the HTTP status code. Throws TransportError
    // when the transfer failed below HTTP, or the "invalid server response" ReviewError when what
    // came back was not HTTP.
    QCoro::Task<int> waitForStatus();

    // The next bytes of the body as they arrived; nothing once the body has ended. Throws
    // TransportError when the transfer fails or is cancelled while reading.
    QCoro::Task<std::optional<QByteArray>> nextChunk();

    // The whole body, or nothing when it grew past maxBytes (the transfer is then aborted).
    QCoro::Task<std::optional<QByteArray>> readBody(qint64 maxBytes);

    // Stops the transfer and lets go of the reply; nothing more is read.
    void abort();

private:
    QCoro::Task<void> waitForActivity();
    void throwIfCancelled() const;
    void throwIfTransportFailed() const;

    enum class Silence { none, beforeFirstByte, betweenPieces };

    QPointer<QNetworkReply> m_reply;
    Timeouts m_timeouts;
    // Which limit, if any, stopped the transfer (set by the watchdog on the reply).
    std::shared_ptr<Silence> m_silence = std::make_shared<Silence>(Silence::none);
    CancellationToken m_cancellation;
    CancellationRegistration m_abortOnCancel;
};
