#include "engine/ChatTransfer.h"

#include "engine/ServiceErrorMapper.h"
#include "engine/TransportError.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <algorithm>
#include <coroutine>

using namespace Qt::StringLiterals;

namespace {

// Suspends until the reply has something new: headers, body bytes, its end, or its destruction
// (the network manager going away). Resumes exactly once.
class ReplyActivity
{
public:
    explicit ReplyActivity(QNetworkReply *reply)
        : m_reply(reply)
    {}

    bool await_ready() const noexcept { return !m_reply || m_reply->isFinished() || m_reply->bytesAvailable() > 0; }

    void await_suspend(std::coroutine_handle<> waiting)
    {
        m_waiting = waiting;
        auto wake = [this] { resume(); };
        m_connections[0] = QObject::connect(m_reply, &QNetworkReply::readyRead, m_reply, wake);
        m_connections[1] = QObject::connect(m_reply, &QNetworkReply::metaDataChanged, m_reply, wake);
        m_connections[2] = QObject::connect(m_reply, &QNetworkReply::finished, m_reply, wake);
        m_connections[3] = QObject::connect(m_reply, &QObject::destroyed, m_reply, wake);
    }

    void await_resume() const noexcept {}

private:
    void resume()
    {
        for (auto &connection : m_connections)
            QObject::disconnect(connection);
        auto waiting = std::exchange(m_waiting, {});
        if (waiting)
            waiting.resume();
    }

    QPointer<QNetworkReply> m_reply;
    std::coroutine_handle<> m_waiting;
    QMetaObject::Connection m_connections[4];
};

// The key is sent as stored, except for line breaks: a key pasted with a trailing line break
// would otherwise end the header early and let the rest of the value be read as headers of its
// own.
QByteArray headerValue(const QString &value)
{
    QByteArray bytes = value.toUtf8();
    bytes.removeIf([](char c) { return c == '\r' || c == '\n' || c == '\0'; });
    return bytes;
}

std::optional<int> statusCodeOf(const QNetworkReply *reply)
{
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        return std::nullopt;
    return status.toInt();
}

// A redirect that Qt is following carries the status of the redirect until the answer it leads
// to arrives; that answer is the one we want.
bool isBeingRedirected(const QNetworkReply *reply)
{
    // The statuses Qt follows, when they name a target.
    constexpr int followed[] = {301, 302, 303, 305, 307, 308};
    const std::optional<int> status = statusCodeOf(reply);
    return status && std::find(std::begin(followed), std::end(followed), *status) != std::end(followed) &&
           reply->hasRawHeader("Location");
}

// Errors below HTTP (connection, DNS, TLS, timeout, proxy). Qt also reports HTTP error statuses
// through error(); those are not transport failures. On a 2xx answer every error is one: a body
// that could not be decoded (corrupt compression, for one) was cut short, not completed.
bool isTransportFailure(const QNetworkReply *reply)
{
    const QNetworkReply::NetworkError error = reply->error();
    if (error == QNetworkReply::NoError)
        return false;
    const std::optional<int> status = statusCodeOf(reply);
    return error < QNetworkReply::ContentAccessDenied || (status && ServiceErrorMapper::isSuccessStatus(*status));
}

// Failures that say the service cannot be reached at all, rather than that this one exchange went
// wrong: a review stops at once on these instead of offering to retry one stage.
bool isUnreachable(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::SslHandshakeFailedError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
        return true;
    default:
        return false;
    }
}

TransportError transportFailureOf(const QNetworkReply *reply)
{
    return TransportError(reply->errorString(), false, isUnreachable(reply->error()));
}

} // namespace

ChatTransfer::ChatTransfer(QNetworkAccessManager *network, const QUrl &endpoint, const QString &apiKey,
                           const std::optional<QByteArray> &body, Timeouts timeouts, CancellationToken cancellation)
    : m_timeouts(timeouts)
    , m_cancellation(std::move(cancellation))
{
    QNetworkRequest request(endpoint);
    // Qt's own transfer timeout knows one limit; ours (below) knows two.
    request.setTransferTimeout(0);
    // Qt repeats every header on a redirect, the key included: follow a redirect only within the
    // service's own scheme, host and port, so that the key never reaches another server.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    if (body)
        request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
    // A model server that needs no key is sent no Authorization header at all.
    if (const QByteArray key = headerValue(apiKey); !key.trimmed().isEmpty())
        request.setRawHeader("Authorization", "Bearer " + key);
    m_reply = body ? network->post(request, *body) : network->get(request);

    // The watchdog: silent until the answer's first bytes for longer than firstByte, or between
    // its pieces for longer than idle, the transfer is aborted (and reported as that silence).
    auto *watchdog = new QTimer(m_reply);
    watchdog->setSingleShot(true);
    watchdog->start(timeouts.firstByte);
    auto answered = std::make_shared<bool>(false);
    QObject::connect(m_reply, &QNetworkReply::readyRead, watchdog, [watchdog, answered, idle = timeouts.idle] {
        *answered = true;
        watchdog->start(idle);
    });
    QObject::connect(watchdog, &QTimer::timeout, m_reply, [reply = m_reply.data(), silence = m_silence, answered] {
        *silence = *answered ? Silence::betweenPieces : Silence::beforeFirstByte;
        reply->abort();
    });

    // Abort on the next pass of the event loop rather than inside cancel(): whoever cancels
    // finishes what it is doing before the aborted task wakes up. Every wait checks the token
    // itself, so nothing that arrives in between is used.
    m_abortOnCancel = m_cancellation.onCancel([reply = m_reply] {
        if (reply)
            QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
    });
}

ChatTransfer::~ChatTransfer()
{
    abort();
}

void ChatTransfer::abort()
{
    if (!m_reply)
        return;
    // Deleting a reply that is still running stops its transfer (and, unlike abort(), without a
    // second error report on a reply that already carries an HTTP error status). deleteLater,
    // because we may be running inside one of the reply's own signals.
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    reply->deleteLater();
}

QCoro::Task<void> ChatTransfer::waitForActivity()
{
    // Named, not a temporary inside the co_await: GCC 12 mishandles the destruction of those.
    ReplyActivity activity(m_reply);
    co_await activity;
}

void ChatTransfer::throwIfCancelled() const
{
    // Qt's own wording for an aborted transfer; the abort itself may still be queued.
    if (m_cancellation.isCancelled())
        throw TransportError::cancellation();
    if (!m_reply)
        throw TransportError(u"Network access was shut down"_s, true);
}

void ChatTransfer::throwIfTransportFailed() const
{
    if (!isTransportFailure(m_reply))
        return;
    // The watchdog aborted it: say which silence it was.
    if (*m_silence == Silence::beforeFirstByte)
        throw TransportError::firstByteTimeout(
            int(std::chrono::duration_cast<std::chrono::seconds>(m_timeouts.firstByte).count()));
    if (*m_silence == Silence::betweenPieces)
        throw TransportError::idleTimeout();
    throw transportFailureOf(m_reply);
}

QCoro::Task<int> ChatTransfer::waitForStatus()
{
    for (;;) {
        throwIfCancelled();
        // Body bytes end the wait too: waiting for activity would return at once for them.
        if (m_reply->isFinished() || m_reply->bytesAvailable() > 0 ||
            (statusCodeOf(m_reply) && !isBeingRedirected(m_reply)))
            break;
        co_await waitForActivity();
    }
    if (m_reply->isFinished())
        throwIfTransportFailed();
    const auto status = statusCodeOf(m_reply);
    if (!status) {
        // The base URL named a scheme that does not speak HTTP. (A peer that answers with a
        // garbled status line is reported by Qt as a closed connection, a transport failure.)
        if (m_reply->error() == QNetworkReply::NoError || m_reply->error() == QNetworkReply::ProtocolUnknownError ||
            m_reply->error() == QNetworkReply::ProtocolFailure)
            throw ServiceErrorMapper::invalidServerResponse();
        throw transportFailureOf(m_reply);
    }
    co_return *status;
}

QCoro::Task<std::optional<QByteArray>> ChatTransfer::nextChunk()
{
    for (;;) {
        throwIfCancelled();
        // read(bytesAvailable()) sizes the buffer once; readAll() would grow it step by step.
        if (const qint64 available = m_reply->bytesAvailable(); available > 0)
            co_return m_reply->read(available);
        if (m_reply->isFinished()) {
            throwIfTransportFailed();
            co_return std::nullopt;
        }
        co_await waitForActivity();
    }
}

QCoro::Task<std::optional<QByteArray>> ChatTransfer::readBody(qint64 maxBytes)
{
    QByteArray body;
    while (auto chunk = co_await nextChunk()) {
        if (body.size() + chunk->size() > maxBytes) {
            abort();
            co_return std::nullopt;
        }
        body += *chunk;
    }
    co_return body;
}
