#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpServer>

#include <functional>
#include <memory>

class QTcpSocket;

// A chat-completions service on 127.0.0.1 for tests and benchmarks: an HTTP/1.1 server on a
// QTcpServer that reads each request (headers, body of Content-Length), records it, and answers
// from a script chosen per request by a handler. It can answer a status and body, wait before
// answering, send a server-sent event stream in timed chunks, stall, close without answering,
// or send bytes that are not HTTP. It counts the requests in flight at once (received and not
// yet fully answered, connection still open), which is what tests wait on instead of clocks.
class FakeChatService : public QObject
{
    Q_OBJECT

public:
    struct Request {
        QByteArray method;
        QByteArray path;
        QHash<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
        QJsonObject json; // the parsed body; empty when it is not a JSON object

        QByteArray header(const QByteArray &name) const { return headers.value(name.toLower()); }
        // Content of the last message whose role is "user", or of the last message at all.
        QString lastUserContent() const;
        QString systemContent() const;
    };

    struct Chunk {
        int delayMs = 0; // wait before sending these bytes
        QByteArray bytes;
    };

    struct Response {
        int status = 200;
        QByteArray contentType = "application/json";
        QByteArray body;
        int delayMs = 0; // wait before the status line

        // Streamed answer: no Content-Length; the chunks follow the headers, then the connection
        // closes (or stays silent forever with stall).
        bool streamed = false;
        QList<Chunk> chunks;
        bool stall = false;
        // Called on the service's thread once chunk `index` is written (a benchmark's clock).
        std::function<void(qsizetype index)> chunkSent;

        // Close the connection without answering.
        bool closeWithoutAnswer = false;
        // Say nothing at all and keep the connection open (a request that never ends).
        bool neverAnswer = false;
        // Send these bytes as they are instead of an HTTP answer, then close.
        QByteArray raw;

        static Response json(int status, const QByteArray &body);
        // A 200 answer whose first choice carries content.
        static Response completion(const QString &content);
        // A 200 event stream of the given lines, each ended by lineEnd, cut into chunks of
        // chunkSize bytes (so lines are split anywhere), delayMs apart.
        static Response sse(const QList<QByteArray> &lines, const QByteArray &lineEnd = "\n", int chunkSize = 7,
                            int delayMs = 0);
        // A 200 event stream of an answer in pieces, one content event a chunk, each sent
        // delaysMs[i] after the one before (none missing: at once), then [DONE].
        static Response answerPieces(const QStringList &pieces, const QList<int> &delaysMs = {});
    };

    using Handler = std::function<Response(const Request &)>;

    explicit FakeChatService(QObject *parent = nullptr);
    ~FakeChatService() override;

    // The script; by default every request gets completion("ok").
    void setHandler(Handler handler) { m_handler = std::move(handler); }
    // Answers are held back until this many requests are in flight at once; then every held
    // request is answered, and later ones at once. 0 (the default) holds nothing.
    void holdUntilInFlight(int count);
    // Answers every held request now, and later ones at once: a test that holds a review in the
    // middle lets it go on when it has done what it wanted meanwhile.
    void release() { releaseHeld(); }

    QString baseURL() const;
    quint16 port() const { return m_server.serverPort(); }

    QList<Request> requests() const { return m_requests; }
    int requestCount() const { return int(m_requests.size()); }
    int inFlight() const { return m_inFlight; }
    int maxInFlight() const { return m_maxInFlight; }

Q_SIGNALS:
    void requestReceived();
    void inFlightChanged(int inFlight);

private:
    struct Connection;

    void onNewConnection();
    void onReadyRead(QTcpSocket *socket);
    void startAnswer(QTcpSocket *socket, const Response &response);
    void sendAnswer(QTcpSocket *socket, const Response &response);
    void sendChunks(QPointer<QTcpSocket> socket, std::shared_ptr<const Response> response, qsizetype index);
    void finishExchange(QTcpSocket *socket);
    void releaseHeld();

    QTcpServer m_server;
    Handler m_handler;
    QList<Request> m_requests;
    QHash<QTcpSocket *, Connection *> m_connections;
    QList<QPair<QPointer<QTcpSocket>, Response>> m_held;
    int m_holdUntil = 0;
    bool m_released = false;
    int m_inFlight = 0;
    int m_maxInFlight = 0;
};
