// Engine benchmarks, run by hand: ratios against baselines measured in the same run. (The whole
// review, stage by stage through the view model, is bench_review's.)
//
// 1. Streamed chat: 5,000 server-sent events delivered as fast as the socket allows. Our
//    processing time (HTTP client, line reader, event handler, callbacks, diagnostic lines)
//    divided by the time to merely read the same bytes from a plain socket (goal ≤ 3).
//
// 2. Hostile reasoning: a letter followed by nothing but combining marks, one per event, never
//    reaches the 21 characters that hand reasoning on, so the whole stream sits in the buffer.
//    Line reader and event handler over N such events against N events of plain letters, for
//    growing N: a flat ratio and a flat time per event mean linear time. For scale, the old way
//    (recount the whole buffer on every event) over the smallest N.
//
// The fake service runs on its own thread (ServiceThread.h). Diagnostic lines go to standard
// output as in the application; standard output is pointed at /dev/null while measuring and the
// figures are printed afterwards.

#include "core/GraphemeCounter.h"
#include "engine/ChatTransfer.h"
#include "engine/ReviewService.h"
#include "engine/SseLineReader.h"
#include "engine/StreamEventHandler.h"
#include "support/FakeChatService.h"

#include "ServiceThread.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QTcpSocket>

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int eventCount = 5000;
constexpr int rounds = 7;

// The client side: one network manager and one service pointed at the fake.
struct Client {
    explicit Client(quint16 port) { settings.provider.baseURL = u"http://127.0.0.1:"_s + QString::number(port); }

    QNetworkAccessManager network;
    ReviewService service{&network};
    Settings settings;
    const Credentials credentials{u"sk-bench"_s};
};

template <typename T> void runToEnd(QCoro::Task<T> &task)
{
    QEventLoop loop;
    bool done = false;
    auto watcher = [&]() -> QCoro::Task<void> {
        try {
            co_await task;
        } catch (...) {
        }
        done = true;
        loop.quit();
    }();
    if (!done)
        loop.exec();
}

// The machine is shared: the fastest of several rounds is the figure least disturbed by others.
double fastest(const std::vector<double> &values)
{
    return *std::min_element(values.begin(), values.end());
}

QByteArray sseBody()
{
    QByteArray body;
    for (int i = 0; i < eventCount; ++i) {
        const bool reasoning = i < eventCount / 5;
        const QByteArray key = reasoning ? "reasoning_content" : "content";
        body += "data: {\"id\":\"0f3c\",\"object\":\"chat.completion.chunk\",\"created\":1718345013,"
                "\"model\":\"deepseek-reasoner\",\"choices\":[{\"index\":0,\"delta\":{\"" +
                key + "\":\"合同第" + QByteArray::number(i) + "条\"},\"logprobs\":null,\"finish_reason\":null}]}\n\n";
    }
    body += "data: [DONE]\n\n";
    return body;
}

struct StreamFigures {
    double processingMs;
    double bareMs;
    double parsingMs;
    double jsonMs;
};

// Qt's JSON reader alone over the same events: the floor under any handler that parses them.
double jsonOnlyMs(const QByteArray &body)
{
    QList<QByteArray> events;
    for (const QByteArray &line : body.split('\n')) {
        if (line.startsWith("data: {"))
            events.append(line.mid(6));
    }
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) {
        int objects = 0;
        QElapsedTimer timer;
        timer.start();
        for (const QByteArray &event : std::as_const(events))
            objects += QJsonDocument::fromJson(event).isObject() ? 1 : 0;
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (objects != events.size())
            std::fprintf(stderr, "unexpected events\n");
    }
    return fastest(times);
}

// The pure part alone: line reader and event handler over the body in memory.
double parsingOnlyMs(const QByteArray &body)
{
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) {
        QString answer;
        QElapsedTimer timer;
        timer.start();
        StreamEventHandler handler([&](const QString &piece) { answer += piece; },
                                   [&](const QString &piece) { answer += piece; }, standardOutputSink());
        SseLineReader reader(ResponseLimits::maxStreamLineBytes);
        QList<QByteArrayView> lines;
        bool done = false;
        for (qsizetype at = 0; at < body.size() && !done; at += 16384) {
            lines.clear();
            reader.feed(QByteArrayView(body).sliced(at, std::min<qsizetype>(16384, body.size() - at)), lines);
            for (const QByteArrayView line : std::as_const(lines)) {
                if (handler.handleLine(line) == StreamEventHandler::LineResult::done) {
                    done = true;
                    break;
                }
            }
        }
        handler.finish();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return fastest(times);
}

// `count` reasoning events of `piece` (JSON text) after one of "e", then one answer piece.
QByteArray reasoningBody(int count, const QByteArray &piece)
{
    QByteArray body = "data: {\"choices\":[{\"delta\":{\"reasoning_content\":\"e\"}}]}\n\n";
    for (int i = 0; i < count; ++i)
        body += "data: {\"choices\":[{\"delta\":{\"reasoning_content\":\"" + piece + "\"}}]}\n\n";
    body += "data: {\"choices\":[{\"delta\":{\"content\":\"x\"}}]}\n\ndata: [DONE]\n\n";
    return body;
}

struct MarksFigure {
    int events;
    double marksMs;
    double lettersMs;
};

std::vector<MarksFigure> combiningMarksFigures()
{
    std::vector<MarksFigure> figures;
    for (const int events : {2000, 8000, 32000, 128000})
        figures.push_back(
            {events, parsingOnlyMs(reasoningBody(events, "\\u0301")), parsingOnlyMs(reasoningBody(events, "a"))});
    return figures;
}

// The old way over the same marks: the whole buffer counted again after every piece.
double recountEveryEventMs(int events)
{
    QString buffer = u"e"_s;
    qint64 total = 0;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < events; ++i) {
        buffer += QChar(0x0301);
        total += GraphemeCounter::countWithBoundaryFinder(buffer);
    }
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (total != events)
        std::fprintf(stderr, "unexpected count\n");
    return ms;
}

StreamFigures streamFigures()
{
    const QByteArray body = sseBody();
    ServiceThread thread([body](const FakeChatService::Request &) {
        FakeChatService::Response response;
        response.streamed = true;
        response.contentType = "text/event-stream";
        response.chunks.append({0, body});
        return response;
    });
    const quint16 port = thread.startAndWaitForPort();
    Client client(port);
    const QList<ChatCompletionPayload::Message> messages = {{u"system"_s, u"ctx"_s}, {u"user"_s, u"q"_s}};
    const QByteArray requestBody = "{\"model\":\"m\",\"messages\":[],\"stream\":true}";

    std::vector<double> processing;
    std::vector<double> bare;
    qsizetype answerSize = 0;
    for (int round = 0; round < rounds; ++round) {
        // Ours: the whole streamed-chat path.
        QString thinking;
        QString answer;
        QElapsedTimer timer;
        timer.start();
        auto task = client.service.sendConversationRequestWithStreaming(
            messages, 0.7, u"deepseek-reasoner"_s, client.settings, client.credentials,
            [&](const QString &piece) { thinking += piece; }, [&](const QString &piece) { answer += piece; });
        runToEnd(task);
        processing.push_back(double(timer.nsecsElapsed()) / 1e6);
        answerSize = answer.size();

        // Baseline: one plain socket, one request, read every byte until the peer closes.
        QTcpSocket socket;
        QEventLoop loop;
        qint64 received = 0;
        QObject::connect(&socket, &QTcpSocket::readyRead, [&] { received += socket.readAll().size(); });
        QObject::connect(&socket, &QTcpSocket::disconnected, &loop, &QEventLoop::quit);
        QObject::connect(&socket, &QTcpSocket::connected, [&] {
            socket.write("POST /chat/completions HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                         "Content-Length: " +
                         QByteArray::number(requestBody.size()) + "\r\n\r\n" + requestBody);
        });
        timer.restart();
        socket.connectToHost(QHostAddress::LocalHost, port);
        loop.exec();
        received += socket.readAll().size();
        bare.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (received < body.size())
            std::fprintf(stderr, "baseline read only %lld bytes\n", static_cast<long long>(received));
    }
    if (answerSize == 0)
        std::fprintf(stderr, "the streamed answer was empty\n");
    thread.quit();
    thread.wait();
    return {fastest(processing), fastest(bare), parsingOnlyMs(body), jsonOnlyMs(body)};
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);

    const int savedStdout = dup(STDOUT_FILENO);
    const int devNull = open("/dev/null", O_WRONLY);
    std::fflush(stdout);
    dup2(devNull, STDOUT_FILENO);

    const StreamFigures stream = streamFigures();
    const std::vector<MarksFigure> marks = combiningMarksFigures();
    const double recountMs = recountEveryEventMs(marks.front().events);

    std::fflush(stdout);
    dup2(savedStdout, STDOUT_FILENO);
    close(devNull);
    close(savedStdout);

    std::printf("stream of %d events: processing %.1f ms, bare socket read %.1f ms, ratio %.2f (goal <= 3)\n",
                eventCount, stream.processingMs, stream.bareMs, stream.processingMs / stream.bareMs);
    std::printf(
        "  line reader and event handler alone: %.1f ms; Qt's JSON reader alone: %.1f ms (%.1f x the bare read)\n",
        stream.parsingMs, stream.jsonMs, stream.jsonMs / stream.bareMs);
    std::printf("reasoning of one letter and N combining marks vs N plain letters (line reader and handler):\n");
    for (const MarksFigure &figure : marks)
        std::printf("  N = %6d: marks %8.1f ms (%.2f us/event), letters %8.1f ms, ratio %.2f\n", figure.events,
                    figure.marksMs, 1000.0 * figure.marksMs / figure.events, figure.lettersMs,
                    figure.marksMs / figure.lettersMs);
    std::printf("  recounting the whole buffer on every event, N = %d: %.1f ms\n", marks.front().events, recountMs);
    return 0;
}
