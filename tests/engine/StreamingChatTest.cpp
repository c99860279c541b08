/*
 * Tests ReviewService's streamed conversation path end to end against FakeChatService. Thinking
 * and response pieces are recorded in order, together with whether each came on the application's
 * main thread, and diagnostics are collected through setDiagnosticSink. Covered: LF and CRLF
 * streams cut into small chunks, streams ending without [DONE], HTTP errors, 200 answers without
 * answer text, bad base URLs, cancellation from outside and from inside a callback, the idle
 * timeout, per-line and total size limits, message building from history, and a body whose
 * compression is broken. The base URL here has no path, so requests go to /chat/completions.
 */
#include "EngineTestSupport.h"
#include "core/L.h"
#include "engine/ReviewService.h"
#include "support/FakeChatService.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace engine_test;

namespace {

QByteArray event(const char *key, const QString &text)
{
    // The text goes into the JSON unescaped; the extra id and index fields must be ignored.
    return "data: {\"id\":\"c1\",\"choices\":[{\"index\":0,\"delta\":{\"" + QByteArray(key) + "\":\"" + text.toUtf8() +
           "\"}}]}";
}

class StreamingChat : public ::testing::Test
{
protected:
    StreamingChat()
    {
        settings.provider.baseURL = fake.baseURL();
        credentials.apiKey = u"sk-stream-secret"_s;
        // Collects every diagnostic line so tests can look for the summary line and check that the
        // key never appears.
        service.setDiagnosticSink([this](const QString &line) { diagnostics.append(line); });
    }

    QCoro::Task<void> stream(CancellationToken cancellation = {})
    {
        const QList<ChatCompletionPayload::Message> messages = {{u"system"_s, u"ctx"_s},
                                                                {u"user"_s, u"为什么/怎样?"_s}};
        return service.sendConversationRequestWithStreaming(
            messages, 0.7, u"deepseek-reasoner"_s, settings, credentials,
            [this](const QString &piece) {
                // A single callback off the main thread makes this false for good, because it is
                // ANDed.
                onUiThread = onUiThread && QThread::currentThread() == QCoreApplication::instance()->thread();
                pieces.append(u"thinking:"_s + piece);
            },
            [this](const QString &piece) {
                onUiThread = onUiThread && QThread::currentThread() == QCoreApplication::instance()->thread();
                pieces.append(u"response:"_s + piece);
            },
            cancellation);
    }

    FakeChatService fake;
    QNetworkAccessManager network;
    ReviewService service{&network};
    Settings settings;
    Credentials credentials;
    QStringList pieces;
    QStringList diagnostics;
    bool onUiThread = true;
};

class StreamingChatLineEnds : public StreamingChat, public ::testing::WithParamInterface<QByteArray>
{
};

TEST_P(StreamingChatLineEnds, piecesArriveInStreamOrderAcrossSplitChunks)
{
    const QList<QByteArray> lines = {
        ": keep-alive",
        "event: message",
        event("reasoning_content", u"12345678"_s),
        event("reasoning_content", u"思考思考思考思考"_s),
        event("reasoning_content", u"abcdefgh"_s),
        event("content", u"答案"_s),
        "data:{\"choices\":[{\"delta\":{\"content\":\"，无空格\"}}]}",
        "",
        "data: {\"choices\":[{\"delta\":{\"content\":null,\"text\":\"第二段\"}}]}",
        event("reasoning_content", u"0123456789"_s),
        "data: [DONE]",
        event("content", u"never read"_s),
    };
    fake.setHandler(
        [&](const FakeChatService::Request &) { return FakeChatService::Response::sse(lines, GetParam(), 5, 1); });

    const auto outcome = run(stream());
    ASSERT_TRUE(outcome->finished);
    ASSERT_FALSE(outcome->error);
    // Three 8-character reasoning lines pass 20 on the third and go out as one piece; the blank
    // line is skipped, the null content falls back to text, the final 10 reasoning characters come
    // out at the end, and the line after [DONE] is never read.
    EXPECT_EQ(pieces, (QStringList{u"thinking:12345678思考思考思考思考abcdefgh"_s, u"response:答案"_s,
                                   u"response:，无空格"_s, u"response:第二段"_s, u"thinking:0123456789"_s}));
    EXPECT_TRUE(onUiThread);
    EXPECT_EQ(diagnostics.first(), u"DEBUG ReviewService: 开始处理流式响应"_s);
    // 8 data lines counted: three reasoning, three answer, one more reasoning and [DONE];
    // thinkingChunks 4 and responseChunks 3 count those lines, not callbacks.
    EXPECT_TRUE(diagnostics.contains(
        u"DEBUG ReviewService: 流式响应处理完成，totalDataLines: 8, thinkingChunks: 4, responseChunks: 3"_s));
    for (const QString &line : std::as_const(diagnostics))
        EXPECT_FALSE(line.contains(u"sk-stream-secret"_s));

    ASSERT_EQ(fake.requestCount(), 1);
    const FakeChatService::Request request = fake.requests().first();
    // No "/v1" here, because the fixture's base URL is the bare server address.
    EXPECT_EQ(request.path, "/chat/completions");
    EXPECT_EQ(request.header("Authorization"), "Bearer sk-stream-secret");
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    EXPECT_EQ(request.json.keys(), (QStringList{u"messages"_s, u"model"_s, u"stream"_s, u"temperature"_s}));
    EXPECT_EQ(request.json.value(u"stream"_s), QJsonValue(true));
    EXPECT_EQ(request.json.value(u"model"_s).toString(), u"deepseek-reasoner"_s);
    EXPECT_DOUBLE_EQ(request.json.value(u"temperature"_s).toDouble(), 0.7);
    EXPECT_EQ(request.json.value(u"messages"_s).toArray(),
              (QJsonArray{QJsonObject{{u"role"_s, u"system"_s}, {u"content"_s, u"ctx"_s}},
                          QJsonObject{{u"role"_s, u"user"_s}, {u"content"_s, u"为什么/怎样?"_s}}}));
}

INSTANTIATE_TEST_SUITE_P(LineEnds, StreamingChatLineEnds, ::testing::Values(QByteArray("\n"), QByteArray("\r\n")),
                         [](const auto &info) { return info.param == "\n" ? std::string("lf") : std::string("crlf"); });

TEST_F(StreamingChat, streamEndingWithoutDoneIsANormalEnd)
{
    FakeChatService::Response response =
        FakeChatService::Response::sse({event("reasoning_content", u"hmm"_s), event("content", u"last"_s)}, "\n", 4);
    // A last chunk with no line break: its line is still read when the body ends, and the stream
    // ends normally without [DONE].
    response.chunks.append({0, event("content", u"tail"_s)}); // no line break at the very end
    fake.setHandler([&](const FakeChatService::Request &) { return response; });
    const auto outcome = run(stream());
    ASSERT_FALSE(outcome->error);
    EXPECT_EQ(pieces, (QStringList{u"thinking:hmm"_s, u"response:last"_s, u"response:tail"_s}));
}

TEST_F(StreamingChat, errorStatusGivesTheFixedTextEvenWithAnEnvelope)
{
    fake.setHandler([](const FakeChatService::Request &) {
        return FakeChatService::Response::json(429, R"({"error":{"message":"Rate limit reached"}})");
    });
    const auto outcome = run(stream());
    // Unlike the one-shot path, the streaming path gives the fixed HTTP-status text even when the
    // body has an error message.
    EXPECT_EQ(reviewErrorOf(outcome->error), ReviewError::serviceError(u"服务返回错误：HTTP 429。"_s));
    EXPECT_TRUE(pieces.isEmpty());
}

// A 200 answer that never carried answer text is a failure, never an empty success: the error
// sent inside the stream or as a plain error body by a gateway with the service's own words,
// everything else (an HTML page, another JSON body, reasoning alone, nothing) with our text. Reasoning that arrived
// before stays with the caller.
struct MissingAnswerCase {
    const char *name;
    FakeChatService::Response response;
    // Empty selects the English no-answer text built in the test below.
    QString message; // empty: the no-answer text
    QStringList pieces;
};

class StreamingChatMissingAnswer : public StreamingChat, public ::testing::WithParamInterface<MissingAnswerCase>
{
};

TEST_P(StreamingChatMissingAnswer, endsAsAServiceError)
{
    fake.setHandler([](const FakeChatService::Request &) { return GetParam().response; });
    // English texts are chosen for this run only, then reset to Chinese so later tests see the
    // default.
    L::current = AppLanguage::english;
    const auto outcome = run(stream());
    L::current = AppLanguage::chinese;
    ASSERT_TRUE(outcome->finished);
    const auto error = reviewErrorOf(outcome->error);
    ASSERT_TRUE(error.has_value());
    const ReviewError expected =
        GetParam().message.isEmpty()
            ? ReviewError::serviceError(u"The model service returned no answer. Please check the service address "
                                        u"and model in Settings, then try again."_s)
            : ReviewError::serviceError(GetParam().message);
    EXPECT_EQ(*error, expected);
    EXPECT_EQ(pieces, GetParam().pieces);
    // inFlight reaching 0 shows the service closed the connection itself, even for the stalled
    // responses below.
    EXPECT_TRUE(QTest::qWaitFor([&] { return fake.inFlight() == 0; }, waitLimitMs));
}

FakeChatService::Response plain(const QByteArray &contentType, const QByteArray &body)
{
    FakeChatService::Response response = FakeChatService::Response::json(200, body);
    response.contentType = contentType;
    return response;
}

FakeChatService::Response stalledAfter(const QList<QByteArray> &lines)
{
    FakeChatService::Response response = FakeChatService::Response::sse(lines, "\n", 5);
    // With the connection left open, only the error event can end the request.
    response.stall = true; // a gateway that reports the error and leaves the connection open
    return response;
}

INSTANTIATE_TEST_SUITE_P(
    Answers, StreamingChatMissingAnswer,
    ::testing::Values(
        MissingAnswerCase{"errorInsideTheStream",
                          stalledAfter({event("reasoning_content", u"想一想"_s),
                                        R"(data: {"error":{"message":"Upstream model overloaded","code":"503"}})"}),
                          u"Upstream model overloaded"_s,
                          {}},
        MissingAnswerCase{"errorAfterSomeAnswer",
                          stalledAfter({event("content", u"部分"_s), R"(data: {"error":"quota exceeded"})"}),
                          u"quota exceeded"_s,
                          {u"response:部分"_s}},
        MissingAnswerCase{"errorWithoutMessage",
                          stalledAfter({R"(data: {"error":{"code":500},"choices":[{"delta":{"content":"x"}}]})"}),
                          u"The model service reported an error while answering."_s,
                          {}},
        MissingAnswerCase{"htmlPage", plain("text/html", "<html><body>Welcome to nginx!</body></html>"), {}, {}},
        MissingAnswerCase{"plainErrorBody",
                          plain("application/json", "{\n  \"error\": {\"message\": \"bad model\"}\n}\n"),
                          u"bad model"_s,
                          {}},
        MissingAnswerCase{"plainJsonBody", plain("application/json", R"({"choices":[]})"), {}, {}},
        MissingAnswerCase{
            "reasoningOnly",
            FakeChatService::Response::sse({event("reasoning_content", u"only thinking"_s), "data: [DONE]"}),
            {},
            {u"thinking:only thinking"_s}},
        MissingAnswerCase{"emptyStream", FakeChatService::Response::sse({"data: [DONE]"}), {}, {}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(StreamingChat, invalidBaseURLSendsNothing)
{
    // Without a proper host nothing is sent, as in the one-shot path.
    settings.provider.baseURL = u"localhost:8080"_s;
    const auto outcome = run(stream());
    EXPECT_EQ(reviewErrorOf(outcome->error), ReviewError::invalidAPIEndpoint());
    EXPECT_EQ(fake.requestCount(), 0);
}

TEST_F(StreamingChat, cancellingMidStreamStopsTheTransferAndTheCallbacks)
{
    // One 1024-byte chunk holds the first event, then the response stalls with the connection
    // open.
    FakeChatService::Response response = FakeChatService::Response::sse({event("content", u"first"_s)}, "\n", 1024);
    response.stall = true; // then nothing more, connection left open
    fake.setHandler([&](const FakeChatService::Request &) { return response; });

    CancellationSource cancellation;
    const auto outcome = start(stream(cancellation.token()));
    // Cancel only after the first piece arrived, so it lands mid-stream.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !pieces.isEmpty(); }, waitLimitMs));
    cancellation.cancel();
    finish(outcome);
    const auto error = transportErrorOf(outcome->error);
    ASSERT_TRUE(error.has_value());
    EXPECT_TRUE(error->cancelled);
    // Only the piece from before the cancel remains.
    EXPECT_EQ(pieces, QStringList{u"response:first"_s});
    EXPECT_TRUE(QTest::qWaitFor([&] { return fake.inFlight() == 0; }, waitLimitMs));
}

TEST_F(StreamingChat, cancellingFromACallbackStopsTheRestOfTheSameChunk)
{
    fake.setHandler([&](const FakeChatService::Request &) {
        // One chunk: all three pieces arrive together.
        return FakeChatService::Response::sse(
            {event("content", u"1"_s), event("content", u"2"_s), event("content", u"3"_s)}, "\n", 4096);
    });
    CancellationSource cancellation;
    QStringList received;
    const QList<ChatCompletionPayload::Message> messages = {{u"user"_s, u"q"_s}};
    const auto outcome = run(service.sendConversationRequestWithStreaming(
        messages, 0.7, u"m"_s, settings, credentials, {},
        [&](const QString &piece) {
            received.append(piece);
            cancellation.cancel();
        },
        cancellation.token()));
    EXPECT_TRUE(transportErrorOf(outcome->error).value_or(TransportError({}, false)).cancelled);
    // The cancel made inside the first callback stops "2" and "3" from the same chunk.
    EXPECT_EQ(received, QStringList{u"1"_s});
}

TEST_F(StreamingChat, streamThatGoesSilentFailsAfterTheIdleTimeoutKeepingWhatArrived)
{
    // A 300 ms idle limit keeps the test short; the stall below exceeds it.
    service.setTransferTimeout(std::chrono::milliseconds(300));
    FakeChatService::Response response = FakeChatService::Response::sse(
        {event("content", u"partial"_s), event("reasoning_content", u"dropped"_s)}, "\n", 1024);
    response.stall = true;
    fake.setHandler([&](const FakeChatService::Request &) { return response; });
    const auto outcome = run(stream());
    const auto error = transportErrorOf(outcome->error);
    ASSERT_TRUE(error.has_value());
    EXPECT_FALSE(error->cancelled);
    // The answer piece stays with the caller; the 7-character reasoning is still held below the
    // threshold when the transfer fails, so it never arrives.
    EXPECT_EQ(pieces, QStringList{u"response:partial"_s});
}

TEST_F(StreamingChat, megabyteLineIsReadAndEndlessLineIsRefused)
{
    const QString big(1024 * 1024, u'x');
    fake.setHandler([&](const FakeChatService::Request &) {
        return FakeChatService::Response::sse({event("content", big), "data: [DONE]"}, "\n", 64 * 1024);
    });
    const auto megabyte = run(stream());
    ASSERT_FALSE(megabyte->error);
    ASSERT_EQ(pieces.size(), 1);
    // A 1 MiB line is under the per-line limit; +9 is the length of the "response:" prefix.
    EXPECT_EQ(pieces.first().size(), big.size() + 9);

    pieces.clear();
    FakeChatService::Response endless;
    endless.streamed = true;
    endless.contentType = "text/event-stream";
    endless.stall = true;
    // 80 × 64 KiB is 5 MiB with no line break, past the per-line limit, so the result is
    // decodingFailed and the connection is closed.
    for (int i = 0; i < 80; ++i)
        endless.chunks.append({0, QByteArray(64 * 1024, 'z')}); // 5 MiB without a line break
    fake.setHandler([&](const FakeChatService::Request &) { return endless; });
    const auto refused = run(stream());
    EXPECT_EQ(reviewErrorOf(refused->error), ReviewError::decodingFailed());
    EXPECT_TRUE(QTest::qWaitFor([&] { return fake.inFlight() == 0; }, waitLimitMs));
}

// A peer that never stops sending (keep-alive comments, here) is cut off once one answer has
// brought more than 64 MiB; what was handed on stays with the caller.
TEST_F(StreamingChat, streamPastTheTotalSizeLimitIsRefused)
{
    QList<QByteArray> lines = {event("content", u"start"_s)};
    // Each keep-alive line is ": " plus 1 MiB − 3 bytes plus "\n", exactly 1 MiB and under the
    // per-line limit; 65 of them pass 64 MiB in total.
    const QByteArray keepAlive = ": " + QByteArray(1024 * 1024 - 3, 'k');
    for (int i = 0; i < 65; ++i)
        lines.append(keepAlive);
    FakeChatService::Response response = FakeChatService::Response::sse(lines, "\n", 1024 * 1024);
    response.stall = true;
    fake.setHandler([&](const FakeChatService::Request &) { return response; });
    const auto outcome = run(stream());
    ASSERT_TRUE(outcome->finished);
    EXPECT_EQ(reviewErrorOf(outcome->error), ReviewError::decodingFailed());
    EXPECT_EQ(pieces, QStringList{u"response:start"_s});
    EXPECT_TRUE(QTest::qWaitFor([&] { return fake.inFlight() == 0; }, waitLimitMs));
}

TEST_F(StreamingChat, conversationMessagesCarryContextHistoryAndQuestion)
{
    QList<ConversationMessage> history;
    for (const auto &[role, content] : {std::pair{u"user"_s, u"q1"_s}, std::pair{u"assistant"_s, u"a1"_s},
                                        std::pair{u"user"_s, u"q2"_s}, std::pair{u"assistant"_s, u"a2"_s}}) {
        ConversationMessage message;
        message.role = role;
        message.content = content;
        // thinkingContent is set on every message to show it is not sent: the expected messages
        // carry only role and content.
        message.thinkingContent = u"private reasoning"_s;
        history.append(message);
    }
    // The system message is built from the contract text; history follows in order, and the new
    // question comes last.
    const auto messages = service.buildConversationMessages(u"q3"_s, u"合同正文……"_s, history);
    const QList<ChatCompletionPayload::Message> expected = {
        {u"system"_s, service.prompts().chatSystemMessage(u"合同正文……"_s)},
        {u"user"_s, u"q1"_s},
        {u"assistant"_s, u"a1"_s},
        {u"user"_s, u"q2"_s},
        {u"assistant"_s, u"a2"_s},
        {u"user"_s, u"q3"_s},
    };
    EXPECT_EQ(messages, expected);
    EXPECT_TRUE(messages.first().content.endsWith(u"合同正文……"_s));
    // The system message is longer than the contract text and ends with it.
    EXPECT_GT(messages.first().content.size(), u"合同正文……"_s.size());
}

} // namespace

TEST_F(StreamingChat, corruptCompressedBodyIsATransportFailureNotAnEnd)
{
    // The service says gzip and then sends bytes that do not inflate: the answer is broken, not
    // complete and empty.
    FakeChatService::Response broken;
    // Content-Length 24 is exactly the body's length, so the only fault is that it does not
    // inflate.
    broken.raw = "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nContent-Encoding: gzip\r\n"
                 "Content-Length: 24\r\n\r\nthis is not gzip at all!";
    fake.setHandler([&](const FakeChatService::Request &) { return broken; });
    const auto outcome = run(stream());
    ASSERT_TRUE(outcome->finished);
    const auto error = transportErrorOf(outcome->error);
    ASSERT_TRUE(error.has_value());
    EXPECT_FALSE(error->cancelled);
    EXPECT_TRUE(pieces.isEmpty());
    // No completion summary line is written, so the stream was not treated as finished.
    EXPECT_TRUE(diagnostics.filter(u"流式响应处理完成"_s).isEmpty());
}
