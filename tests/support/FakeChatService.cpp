/*
 * Implements the fake chat server's request loop. onNewConnection gives each socket a Connection.
 * onReadyRead parses one request at a time from its buffer, records it and asks the handler for a
 * response. startAnswer then holds the response, delays it or passes it on to sendAnswer.
 * sendAnswer either writes a fixed-length answer and closes the exchange through finishExchange,
 * or streams chunks through sendChunks and leaves the exchange open until the socket disconnects.
 * m_inFlight goes up once per parsed request and down at most once, through finishExchange or the
 * disconnect handler, both of which check exchangeOpen first.
 */
#include "support/FakeChatService.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;

// Per-socket state. The buffer keeps any bytes past the current request, so a request that arrives
// early is parsed once the answer before it is finished.
struct FakeChatService::Connection {
    QByteArray buffer;
    bool exchangeOpen = false; // a request was read and is not fully answered yet
};

namespace {

// Any status without a case here gets the phrase "Status".
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 404:
        return "Not Found";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

// Walks the messages from last to first. An empty role matches any message. If nothing matches, or
// there are no messages, the result is an empty string.
QString messageContent(const QJsonObject &json, const QString &role)
{
    const QJsonArray messages = json.value(u"messages"_s).toArray();
    for (qsizetype i = messages.size() - 1; i >= 0; --i) {
        const QJsonObject message = messages.at(i).toObject();
        if (role.isEmpty() || message.value(u"role"_s).toString() == role)
            return message.value(u"content"_s).toString();
    }
    return {};
}

} // namespace

// Also falls back when the last user message exists but its content is empty.
QString FakeChatService::Request::lastUserContent() const
{
    const QString user = messageContent(json, u"user"_s);
    return user.isEmpty() ? messageContent(json, QString()) : user;
}

QString FakeChatService::Request::systemContent() const
{
    return messageContent(json, u"system"_s);
}

FakeChatService::Response FakeChatService::Response::json(int status, const QByteArray &body)
{
    Response response;
    response.status = status;
    response.body = body;
    return response;
}

// Compact JSON with one choice at index 0 holding an assistant message.
FakeChatService::Response FakeChatService::Response::completion(const QString &content)
{
    const QJsonObject body{
        {u"id"_s, u"fake-1"_s},
        {u"choices"_s,
         QJsonArray{QJsonObject{{u"index"_s, 0},
                                {u"message"_s, QJsonObject{{u"role"_s, u"assistant"_s}, {u"content"_s, content}}}}}},
    };
    return json(200, QJsonDocument(body).toJson(QJsonDocument::Compact));
}

// For example, the line "data: a" with "\n" gives 8 bytes, which chunkSize 7 splits into "data: a"
// and "\n". Every chunk waits delayMs. chunkSize must be above zero, or the loop never advances.
FakeChatService::Response FakeChatService::Response::sse(const QList<QByteArray> &lines, const QByteArray &lineEnd,
                                                         int chunkSize, int delayMs)
{
    QByteArray all;
    for (const QByteArray &line : lines)
        all += line + lineEnd;
    Response response;
    response.contentType = "text/event-stream";
    response.streamed = true;
    for (qsizetype at = 0; at < all.size(); at += chunkSize)
        response.chunks.append({delayMs, all.mid(at, chunkSize)});
    return response;
}

// delaysMs.value(i) gives 0 past the end of the list. The closing [DONE] chunk goes out right
// after the last piece.
FakeChatService::Response FakeChatService::Response::answerPieces(const QStringList &pieces, const QList<int> &delaysMs)
{
    Response response;
    response.contentType = "text/event-stream";
    response.streamed = true;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const QJsonObject event{
            {u"choices"_s,
             QJsonArray{QJsonObject{{u"index"_s, 0}, {u"delta"_s, QJsonObject{{u"content"_s, pieces[i]}}}}}}};
        const QByteArray line = "data: " + QJsonDocument(event).toJson(QJsonDocument::Compact) + "\n\n";
        response.chunks.append({int(delaysMs.value(i)), line});
    }
    response.chunks.append({0, "data: [DONE]\n\n"});
    return response;
}

FakeChatService::FakeChatService(QObject *parent)
    : QObject(parent)
{
    // Default script: every request is answered with a completion whose content is "ok".
    m_handler = [](const Request &) { return Response::completion(u"ok"_s); };
    connect(&m_server, &QTcpServer::newConnection, this, &FakeChatService::onNewConnection);
    // Port 0 lets the system choose a free port; port() and baseURL() report it.
    m_server.listen(QHostAddress::LocalHost, 0);
}

FakeChatService::~FakeChatService()
{
    m_server.close();
    // Each socket is disconnected from this service before abort(), so the disconnected lambda
    // cannot run and change m_connections while this loop walks it.
    for (auto it = m_connections.begin(); it != m_connections.end(); ++it) {
        it.key()->disconnect(this);
        it.key()->abort();
        it.key()->deleteLater();
        delete it.value();
    }
    m_connections.clear();
}

QString FakeChatService::baseURL() const
{
    return u"http://127.0.0.1:"_s + QString::number(port());
}

void FakeChatService::holdUntilInFlight(int count)
{
    m_holdUntil = count;
    m_released = count <= 0;
}

void FakeChatService::onNewConnection()
{
    // Takes every pending socket, since one newConnection signal can stand for several
    // connections.
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        m_connections.insert(socket, new Connection);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        // A socket that closes while its answer is open still lowers the in-flight count, which is
        // how streamed, silent and raw answers end their exchange.
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            Connection *connection = m_connections.take(socket);
            if (connection && connection->exchangeOpen) {
                --m_inFlight;
                Q_EMIT inFlightChanged(m_inFlight);
            }
            delete connection;
            socket->deleteLater();
        });
    }
}

void FakeChatService::onReadyRead(QTcpSocket *socket)
{
    Connection *connection = m_connections.value(socket);
    if (!connection)
        return;
    connection->buffer += socket->readAll();
    // While an answer is open, new bytes are only buffered; finishExchange parses them later.
    if (connection->exchangeOpen)
        return; // one request at a time per connection

    const qsizetype headerEnd = connection->buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return;
    const QList<QByteArray> headerLines = connection->buffer.left(headerEnd).split('\n');
    Request request;
    // "GET /app-update.json HTTP/1.1" gives method "GET" and path "/app-update.json"; any query
    // stays part of the path.
    const QList<QByteArray> requestLine = headerLines.value(0).trimmed().split(' ');
    request.method = requestLine.value(0);
    request.path = requestLine.value(1);
    for (qsizetype i = 1; i < headerLines.size(); ++i) {
        const QByteArray line = headerLines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            request.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
    }
    // A missing Content-Length reads as 0. For example, a header ending at offset 100 with length
    // 20 needs 124 bytes buffered before the request is parsed.
    const qsizetype bodyLength = request.headers.value("content-length").toLongLong();
    if (connection->buffer.size() < headerEnd + 4 + bodyLength)
        return;
    request.body = connection->buffer.mid(headerEnd + 4, bodyLength);
    connection->buffer.remove(0, headerEnd + 4 + bodyLength);
    // A body that is not a JSON object leaves json empty.
    request.json = QJsonDocument::fromJson(request.body).object();

    // The bookkeeping comes before the handler and the signals, so a listener of requestReceived
    // already sees the request in requests() and the raised count.
    connection->exchangeOpen = true;
    ++m_inFlight;
    m_maxInFlight = std::max(m_maxInFlight, m_inFlight);
    m_requests.append(request);
    const Response response = m_handler(request);
    Q_EMIT requestReceived();
    Q_EMIT inFlightChanged(m_inFlight);
    startAnswer(socket, response);
}

void FakeChatService::startAnswer(QTcpSocket *socket, const Response &response)
{
    // With holdUntilInFlight(2), the first response is held; the second request raises the count
    // to 2, which releases both.
    if (m_holdUntil > 0 && !m_released) {
        m_held.append({QPointer<QTcpSocket>(socket), response});
        if (m_inFlight >= m_holdUntil)
            releaseHeld();
        return;
    }
    if (response.delayMs > 0) {
        // The socket may be deleted during the delay; the QPointer turns that into a skipped
        // answer.
        QPointer<QTcpSocket> guarded(socket);
        QTimer::singleShot(response.delayMs, this, [this, guarded, response] {
            if (guarded)
                sendAnswer(guarded, response);
        });
        return;
    }
    sendAnswer(socket, response);
}

void FakeChatService::releaseHeld()
{
    m_released = true;
    // m_held is emptied before anything is answered, and m_released is already set, so startAnswer
    // sends each response instead of holding it again.
    const auto held = std::exchange(m_held, {});
    for (const auto &[socket, response] : held) {
        if (socket)
            startAnswer(socket, response);
    }
}

void FakeChatService::sendAnswer(QTcpSocket *socket, const Response &response)
{
    // The exchange stays open, so the request counts as in flight until the client closes.
    if (response.neverAnswer)
        return;
    if (response.closeWithoutAnswer) {
        socket->disconnectFromHost();
        return;
    }
    if (!response.raw.isEmpty()) {
        socket->write(response.raw);
        socket->disconnectFromHost();
        return;
    }
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status) + "\r\n";
    head += "Content-Type: " + response.contentType + "\r\n";
    if (response.streamed) {
        // There is no Content-Length, so the client finds the end of the body when the connection
        // closes.
        head += "Cache-Control: no-cache\r\nConnection: close\r\n\r\n";
        socket->write(head);
        // Shared so that every timer lambda in the chain uses one copy of the response.
        sendChunks(socket, std::make_shared<const Response>(response), 0);
        return;
    }
    head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n\r\n";
    socket->write(head + response.body);
    finishExchange(socket);
}

void FakeChatService::sendChunks(QPointer<QTcpSocket> socket, std::shared_ptr<const Response> response, qsizetype index)
{
    const auto send = [response](QTcpSocket *to, qsizetype at) {
        to->write(response->chunks.at(at).bytes);
        to->flush();
        // Runs after the bytes are flushed; a benchmark reads this as the chunk's send time.
        if (response->chunkSent)
            response->chunkSent(at);
    };
    // Zero-delay chunks go out in this loop. The first delayed chunk schedules itself and the rest
    // of the chain, then returns. A deleted socket stops the chain.
    while (socket && index < response->chunks.size()) {
        if (const int delayMs = response->chunks.at(index).delayMs; delayMs > 0) {
            QTimer::singleShot(delayMs, this, [this, socket, response, index, send] {
                if (!socket)
                    return;
                send(socket, index);
                sendChunks(socket, response, index + 1);
            });
            return;
        }
        send(socket, index);
        ++index;
    }
    // With stall set, the socket stays open after the last chunk.
    if (socket && !response->stall)
        socket->disconnectFromHost();
}

// Reached only after a fixed-length answer. It then parses a request already waiting in the
// buffer, since the connection stays open for it.
void FakeChatService::finishExchange(QTcpSocket *socket)
{
    Connection *connection = m_connections.value(socket);
    if (!connection || !connection->exchangeOpen)
        return;
    connection->exchangeOpen = false;
    --m_inFlight;
    Q_EMIT inFlightChanged(m_inFlight);
    if (!connection->buffer.isEmpty())
        onReadyRead(socket);
}
