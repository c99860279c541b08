/*
 * Tests ReviewService's one-shot request path and its model listing against a local
 * FakeChatService, whose handler chooses each answer and which records every request it receives.
 * The fixture points the provider base URL at the fake's "/v1/" path with a fixed key, and send
 * wraps sendRequest with a fixed temperature and model, so each test varies only the prompt,
 * language or cancellation. Tests check what went on the wire (method, path, headers, JSON body)
 * and how answers, HTTP errors, transport failures, timeouts, size limits, redirects and
 * cancellation become a ReviewError or TransportError. Two tests wait in real time, for about 70
 * and 90 seconds.
 */
#include "EngineTestSupport.h"
#include "engine/ReviewService.h"
#include "support/FakeChatService.h"

#include <QJsonArray>
#include <QNetworkAccessManager>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace engine_test;

namespace {

class SendRequest : public ::testing::Test
{
protected:
    SendRequest()
    {
        // The trailing slash must not give a doubled slash: the first test expects the request at
        // /v1/chat/completions, and the model listing expects /v1/models.
        settings.provider.baseURL = fake.baseURL() + u"/v1/"_s;
        // Used later to check the exact Authorization header, "Bearer " followed by this key.
        credentials.apiKey = u"sk-test-123"_s;
    }

    // Defaults to Chinese and an empty cancellation token, so most tests pass only the prompt.
    QCoro::Task<QString> send(const QString &prompt, AppLanguage language = AppLanguage::chinese,
                              CancellationToken cancellation = {})
    {
        // The temperature 0.7 and this model name are what the first test reads back from the JSON
        // body.
        return service.sendRequest(prompt, 0.7, u"deepseek-chat"_s, settings, credentials, language, cancellation);
    }

    FakeChatService fake;
    QNetworkAccessManager network;
    // Members are destroyed in reverse order, so the service goes before the network manager it
    // points to, and the fake server outlives both.
    ReviewService service{&network};
    Settings settings;
    Credentials credentials;
};

TEST_F(SendRequest, sendsTheExactBodyAndHeadersAndReturnsTheTrimmedAnswer)
{
    // Whitespace and line breaks around the answer test the trimming: the returned value must be
    // the text alone.
    fake.setHandler([](const FakeChatService::Request &) {
        return FakeChatService::Response::completion(u"  \n 结论：可以签署。\n"_s);
    });
    const auto outcome = run(send(u"审阅 a/b 条款"_s));
    ASSERT_TRUE(outcome->finished);
    ASSERT_FALSE(outcome->error);
    EXPECT_EQ(*outcome->value, u"结论：可以签署。"_s);

    ASSERT_EQ(fake.requestCount(), 1);
    const FakeChatService::Request request = fake.requests().first();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/v1/chat/completions");
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    EXPECT_EQ(request.header("Authorization"), "Bearer sk-test-123");
    // The prompt's "a/b" must appear unescaped in the body; the next check rules out the "\/"
    // form.
    EXPECT_TRUE(request.body.contains("a/b")) << request.body.toStdString();
    EXPECT_FALSE(request.body.contains("\\/"));

    // Asked for as a stream; this service answers with one JSON body, which is read all the same.
    EXPECT_EQ(request.json.keys(), (QStringList{u"messages"_s, u"model"_s, u"stream"_s, u"temperature"_s}));
    EXPECT_EQ(request.json.value(u"stream"_s), QJsonValue(true));
    EXPECT_EQ(request.json.value(u"model"_s).toString(), u"deepseek-chat"_s);
    EXPECT_TRUE(request.json.value(u"temperature"_s).isDouble());
    EXPECT_DOUBLE_EQ(request.json.value(u"temperature"_s).toDouble(), 0.7);
    // Exactly two messages are sent for a one-shot request: the system prompt for the language,
    // then the prompt as the user message.
    const QJsonArray messages = request.json.value(u"messages"_s).toArray();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(
        messages[0].toObject(),
        (QJsonObject{
            {u"role"_s, u"system"_s},
            {u"content"_s,
             u"你是一名资深律师,负责审核合同条款并识别潜在风险。请在输出中包含核心风险、建议修改点和总体结论,适度精炼,输出中文。"_s}}));
    EXPECT_EQ(messages[1].toObject(), (QJsonObject{{u"role"_s, u"user"_s}, {u"content"_s, u"审阅 a/b 条款"_s}}));
}

TEST_F(SendRequest, lineBreaksInTheKeyCannotAddHeaders)
{
    // CR and LF inside the key are dropped, not refused: the request is still sent, and the header
    // value becomes "Bearer sk-abcX-Injected: yes" with the trailing newline gone.
    credentials.apiKey = u"sk-abc\r\nX-Injected: yes\n"_s;
    const auto outcome = run(send(u"p"_s));
    ASSERT_FALSE(outcome->error);
    ASSERT_EQ(fake.requestCount(), 1);
    EXPECT_EQ(fake.requests().first().header("Authorization"), "Bearer sk-abcX-Injected: yes");
    // With the breaks removed, "X-Injected" stays text inside the Authorization value and never
    // becomes a header of its own.
    EXPECT_FALSE(fake.requests().first().headers.contains("x-injected"));
}

TEST_F(SendRequest, englishSystemPrompt)
{
    // Only the recorded request matters here; the outcome is ignored.
    run(send(u"p"_s, AppLanguage::english));
    ASSERT_EQ(fake.requestCount(), 1);
    EXPECT_EQ(fake.requests().first().systemContent(),
              u"You are a senior lawyer responsible for reviewing contract terms and identifying potential risks. "
              u"Include core risks, suggested amendments, and overall conclusions in your output. Keep it concise and "
              u"output in English."_s);
}

// One row of the table: a canned response and either the ReviewError it must produce or, when
// error is empty, the answer it must return.
struct ErrorCase {
    const char *name;
    FakeChatService::Response response;
    std::optional<ReviewError> error; // nothing: success with `answer`
    QString answer;
};

TEST_F(SendRequest, mapsServiceAnswersToErrors)
{
    using Response = FakeChatService::Response;
    // The rules shown: an error envelope with a string message gives that message verbatim; any
    // other non-2xx gives the fixed text with the status; a 200 without usable content (no
    // choices, blank or null content, no message, not JSON, empty) is decodingFailed; extra keys
    // and a second choice are ignored and the first choice's content wins, reasoning_content
    // included.
    const QList<ErrorCase> cases = {
        {"envelopeVerbatim",
         Response::json(401, R"({"error":{"message":"Authentication Fails, Your api key is invalid","type":"auth"}})"),
         ReviewError::serviceError(u"Authentication Fails, Your api key is invalid"_s),
         {}},
        {"emptyBody500", Response::json(500, ""), ReviewError::serviceError(u"服务返回错误：HTTP 500。"_s), {}},
        {"textBody429", Response::json(429, "slow down"), ReviewError::serviceError(u"服务返回错误：HTTP 429。"_s), {}},
        {"envelopeWithoutStringMessage",
         Response::json(400, R"({"error":{"message":null}})"),
         ReviewError::serviceError(u"服务返回错误：HTTP 400。"_s),
         {}},
        {"noChoices", Response::json(200, R"({"choices":[]})"), ReviewError::decodingFailed(), {}},
        {"blankContent", Response::completion(u"  \n"_s), ReviewError::decodingFailed(), {}},
        {"nullContent",
         Response::json(200, R"({"choices":[{"message":{"content":null}}]})"),
         ReviewError::decodingFailed(),
         {}},
        {"noMessage", Response::json(200, R"({"choices":[{"index":0}]})"), ReviewError::decodingFailed(), {}},
        {"notJson", Response::json(200, "<html>proxy login</html>"), ReviewError::decodingFailed(), {}},
        {"emptySuccessBody", Response::json(200, ""), ReviewError::decodingFailed(), {}},
        {"extraKeysTolerated",
         Response::json(
             200,
             R"({"id":"x","object":"chat.completion","usage":{"total_tokens":9},)"
             R"("choices":[{"index":0,"message":{"role":"assistant","content":"fine","reasoning_content":"r"},"finish_reason":"stop"},)"
             R"({"index":1,"message":{"content":"second"}}]})"),
         std::nullopt, u"fine"_s},
    };
    for (const ErrorCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Capturing c by reference is fine because run finishes the request before the loop moves
        // on.
        fake.setHandler([&](const FakeChatService::Request &) { return c.response; });
        const auto outcome = run(send(u"p"_s));
        ASSERT_TRUE(outcome->finished);
        if (c.error) {
            const auto error = reviewErrorOf(outcome->error);
            // If a transport error came instead of a ReviewError, its description is printed to
            // show why.
            ASSERT_TRUE(error.has_value())
                << transportErrorOf(outcome->error).value_or(TransportError({}, false)).description.toStdString();
            EXPECT_EQ(*error, *c.error) << error->errorDescription().toStdString();
        } else {
            ASSERT_FALSE(outcome->error);
            EXPECT_EQ(*outcome->value, c.answer);
        }
    }
}

TEST_F(SendRequest, baseURLWithoutHostFailsBeforeAnyNetworkActivity)
{
    // A base URL without a scheme has no host, so the service refuses it before opening any
    // connection, and the fake sees no request.
    settings.provider.baseURL = u"api.example.com"_s;
    const auto outcome = run(send(u"p"_s));
    EXPECT_EQ(reviewErrorOf(outcome->error), ReviewError::invalidAPIEndpoint());
    EXPECT_EQ(fake.requestCount(), 0);
}

TEST_F(SendRequest, transportFailuresCarryQtsDescription)
{
    // Closing without a word and answering with something that is not HTTP look the same to Qt.
    FakeChatService::Response closing;
    closing.closeWithoutAnswer = true;
    FakeChatService::Response notHttp;
    // A raw banner that is not an HTTP status line; the fake sends it as given.
    notHttp.raw = "SSH-2.0-OpenSSH_9.2\r\n\r\n";
    for (const FakeChatService::Response &response : {closing, notHttp}) {
        // response refers to an element of the initializer list, which lives for the whole loop,
        // so the handler's reference stays valid while run waits.
        fake.setHandler([&](const FakeChatService::Request &) { return response; });
        const auto closed = run(send(u"p"_s));
        const auto closedError = transportErrorOf(closed->error);
        ASSERT_TRUE(closedError.has_value());
        EXPECT_FALSE(closedError->cancelled);
        EXPECT_EQ(closedError->description, u"Connection closed"_s);
    }

    // Nobody listens on this port any more.
    quint16 deadPort = 0;
    {
        // Destroying gone at the end of this block closes its listener while its port number is
        // kept for the request below.
        FakeChatService gone;
        deadPort = gone.port();
    }
    // No path is appended; the request only has to reach the port to be refused.
    settings.provider.baseURL = u"http://127.0.0.1:"_s + QString::number(deadPort);
    const auto refused = run(send(u"p"_s));
    const auto refusedError = transportErrorOf(refused->error);
    ASSERT_TRUE(refusedError.has_value());
    EXPECT_FALSE(refusedError->cancelled);
    EXPECT_EQ(refusedError->description, u"Connection refused"_s);
}

TEST_F(SendRequest, schemeWithoutHttpGivesTheInvalidResponseText)
{
    // A non-HTTP scheme on a live port ends as a ReviewError with the invalid-response text, not
    // as a TransportError.
    settings.provider.baseURL = u"ftp://127.0.0.1:"_s + QString::number(fake.port());
    const auto outcome = run(send(u"p"_s));
    EXPECT_EQ(reviewErrorOf(outcome->error), ReviewError::serviceError(u"无效的服务器响应。"_s));
}

// A service that never begins to answer fails after the first-token wait of the settings, and says
// where to lengthen it.
TEST_F(SendRequest, silentServiceFailsAfterTheFirstTokenWait)
{
    // One second keeps the test short; the error text must quote that same number of seconds.
    settings.firstTokenWaitSeconds = 1;
    FakeChatService::Response silent;
    silent.neverAnswer = true;
    fake.setHandler([&](const FakeChatService::Request &) { return silent; });
    const auto outcome = run(send(u"p"_s));
    const auto error = transportErrorOf(outcome->error);
    ASSERT_TRUE(error.has_value());
    EXPECT_FALSE(error->cancelled);
    EXPECT_EQ(error->description, u"请求超时：服务在 1 秒内没有开始回答。模型较慢时，可在设置中调大“首字等待时间”。"_s);
}

// A slow model on the user's own machine reads a long contract before it writes: a service silent
// for 70 s before its first byte is answered with a first-token wait of 120 s and fails with one of
// 60 s. Real time; both requests run at once, so the test takes about 70 s.
TEST_F(SendRequest, theFirstTokenWaitLetsASlowServerBeginLate)
{
    // Every request is answered only after 70 s of silence, which lies between the two waits set
    // below (60 s and 120 s).
    fake.setHandler([](const FakeChatService::Request &) {
        FakeChatService::Response late = FakeChatService::Response::completion(u"结论：可以签署。"_s);
        late.delayMs = 70000;
        return late;
    });
    // Copies of the fixture's settings, so both requests go to the same fake and differ only in
    // the first-token wait.
    Settings patient = settings;
    patient.firstTokenWaitSeconds = 120;
    Settings hasty = settings;
    hasty.firstTokenWaitSeconds = 60;
    const auto answered =
        start(service.sendRequest(u"p"_s, 0.2, u"m"_s, patient, credentials, AppLanguage::chinese, {}));
    const auto timedOut = start(service.sendRequest(u"p"_s, 0.2, u"m"_s, hasty, credentials, AppLanguage::chinese, {}));
    // 150 s bounds the wait well above the 70 s delay.
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered->finished && timedOut->finished; }, 150000));
    ASSERT_FALSE(answered->error);
    EXPECT_EQ(*answered->value, u"结论：可以签署。"_s);
    const auto error = transportErrorOf(timedOut->error);
    ASSERT_TRUE(error.has_value());
    // The timeout text quotes the configured 60 seconds, not the 70 s the server needed.
    EXPECT_TRUE(error->description.contains(u"60 秒"_s)) << error->description.toStdString();
}

// The models a service offers: GET <base>/models read as OpenAI-compatible servers write it (names
// sorted, each once; a custom service without a key is asked without one), an HTTP error as the
// service words it, and a body that is no listing said plainly.
TEST_F(SendRequest, theServicesModelsAreListed)
{
    // Custom mode with an empty key: the listing request must go without an Authorization header,
    // which the loop checks on every case.
    settings.provider.mode = Settings::ProviderMode::custom;
    credentials.apiKey.clear();
    struct Case {
        const char *name;
        FakeChatService::Response response;
        std::optional<QStringList> models;
        QString error = {};
    };
    const QList<Case> cases{
        {"a listing", FakeChatService::Response::json(200, R"({"object": "list", "data": [{"id": "qwen2.5:7b"},
            {"id": "Llama-3.1-8B"}, {"id": "qwen2.5:7b"}, {"object": "model"}]})"),
         QStringList{u"Llama-3.1-8B"_s, u"qwen2.5:7b"_s}},
        {"a bare array of names", FakeChatService::Response::json(200, R"(["b", "a"])"), QStringList{u"a"_s, u"b"_s}},
        {"a page instead", FakeChatService::Response::json(200, "<html>Not here</html>"), std::nullopt,
         u"服务没有给出可读的模型列表（GET /models）。"_s},
        {"an HTTP error", FakeChatService::Response::json(401, R"({"error": {"message": "Invalid key"}})"),
         std::nullopt, u"Invalid key"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fake.setHandler([&c](const FakeChatService::Request &) { return c.response; });
        // Requests accumulate across cases, so the count before each one isolates exactly one new
        // GET, and last() is that request.
        const int before = fake.requestCount();
        const auto outcome = run(service.listModels(settings, credentials));
        ASSERT_EQ(fake.requestCount(), before + 1);
        const FakeChatService::Request request = fake.requests().last();
        EXPECT_EQ(request.method, "GET");
        // The listing path is the base URL's "/v1/" plus "models".
        EXPECT_EQ(request.path, "/v1/models");
        EXPECT_FALSE(request.headers.contains("authorization"));
        if (c.models) {
            ASSERT_FALSE(outcome->error);
            EXPECT_EQ(*outcome->value, *c.models);
        } else {
            const std::optional<ReviewError> error = reviewErrorOf(outcome->error);
            ASSERT_TRUE(error.has_value());
            EXPECT_EQ(error->errorDescription(), c.error);
        }
    }
}

// A slow model writing a long audit: a piece every 2 s for 90 s keeps the request alive (the
// minute's idle limit counts between pieces), each piece is handed on as it comes, and the answer is
// the pieces joined and trimmed, as the one-shot answer would be. Real time: about 90 s.
TEST_F(SendRequest, aStreamWhosePiecesComeEveryTwoSecondsForNinetySecondsCompletes)
{
    QList<QByteArray> lines;
    QString expected;
    // Starting at 10 makes every number two digits, so all 45 data lines have the same length and
    // the same chunk size fits each one.
    for (int i = 10; i < 55; ++i) {
        const QString piece = u"第"_s + QString::number(i) + u"段；"_s;
        expected += piece;
        lines.append("data: {\"choices\":[{\"index\":0,\"delta\":{\"content\":\"" + piece.toUtf8() + "\"}}]}");
    }
    lines.append("data: [DONE]");
    // Every line is as long as the others: one chunk a line, 2 s apart.
    const int lineBytes = int(lines.first().size()) + 2;
    fake.setHandler([&](const FakeChatService::Request &) {
        return FakeChatService::Response::sse(lines, "\n\n", lineBytes, 2000);
    });
    QStringList pieces;
    const auto outcome = start(service.sendRequest(u"p"_s, 0.2, u"m"_s, settings, credentials, AppLanguage::chinese, {},
                                                   [&pieces](const QString &piece) { pieces.append(piece); }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome->finished; }, 150000));
    ASSERT_FALSE(outcome->error);
    EXPECT_EQ(*outcome->value, expected);
    // One piece per data line: 45, with [DONE] giving none.
    EXPECT_EQ(pieces.size(), 45);
    EXPECT_EQ(pieces.join(QString()), expected);
}

TEST_F(SendRequest, cancellingAbortsTheTransfer)
{
    FakeChatService::Response silent;
    silent.neverAnswer = true;
    fake.setHandler([&](const FakeChatService::Request &) { return silent; });
    CancellationSource cancellation;
    const auto outcome = start(send(u"p"_s, AppLanguage::chinese, cancellation.token()));
    // Cancelling only once the fake holds the request makes it abort an open transfer, not a
    // request that was never sent.
    ASSERT_TRUE(QTest::qWaitFor([&] { return fake.inFlight() == 1; }, waitLimitMs));
    cancellation.cancel();
    finish(outcome);
    const auto error = transportErrorOf(outcome->error);
    ASSERT_TRUE(error.has_value());
    EXPECT_TRUE(error->cancelled);
    // inFlight dropping to 0 shows the connection itself was closed on the server's side, not only
    // the task ended.
    EXPECT_TRUE(QTest::qWaitFor([&] { return fake.inFlight() == 0; }, waitLimitMs));
}

TEST_F(SendRequest, networkManagerGoingAwayEndsTheRequestInsteadOfHangingIt)
{
    FakeChatService::Response silent;
    silent.neverAnswer = true;
    fake.setHandler([&](const FakeChatService::Request &) { return silent; });
    auto shortLived = std::make_unique<QNetworkAccessManager>();
    // A second service on its own manager, so the fixture's manager is untouched when this one is
    // destroyed.
    ReviewService shortService(shortLived.get());
    const auto outcome =
        start(shortService.sendRequest(u"p"_s, 0.7, u"m"_s, settings, credentials, AppLanguage::chinese));
    ASSERT_TRUE(QTest::qWaitFor([&] { return fake.inFlight() == 1; }, waitLimitMs));
    // Destroying the manager while the reply is pending must finish the task, reported as a
    // cancelled TransportError.
    shortLived.reset();
    finish(outcome);
    ASSERT_TRUE(outcome->finished);
    const auto error = transportErrorOf(outcome->error);
    ASSERT_TRUE(error.has_value());
    EXPECT_TRUE(error->cancelled);
}

TEST_F(SendRequest, oversizedBodyIsRefusedInsteadOfBuffered)
{
    // Several MB are still an answer; past the limit the body is not kept.
    const QByteArray bigContent(5 * 1024 * 1024, 'x');
    fake.setHandler([&](const FakeChatService::Request &) {
        return FakeChatService::Response::completion(QString::fromLatin1(bigContent));
    });
    const auto several = run(send(u"p"_s));
    ASSERT_FALSE(several->error);
    EXPECT_EQ(several->value->size(), bigContent.size());

    // A body over 33 MiB lies past the limit; the 200 status does not help, and the result is
    // decodingFailed.
    const QByteArray huge = "{\"choices\":[{\"message\":{\"content\":\"" + QByteArray(33 * 1024 * 1024, 'y') + "\"}}]}";
    fake.setHandler([&](const FakeChatService::Request &) { return FakeChatService::Response::json(200, huge); });
    const auto tooBig = run(send(u"p"_s));
    EXPECT_EQ(reviewErrorOf(tooBig->error), ReviewError::decodingFailed());
}

TEST_F(SendRequest, redirectsAreFollowedOnlyWithinTheService)
{
    // Qt would repeat the key to wherever a redirect points: another server must never get it,
    // while a redirect within the service leads to the answer, not to "HTTP 307".
    FakeChatService elsewhere;
    // The first request is sent on to `location`; wherever it arrives next, it is answered.
    const auto redirectingTo = [](const QByteArray &location) {
        // Each handler built here answers only the original path with a redirect; a request at any
        // other path gets the "from v2" completion.
        return [location](const FakeChatService::Request &request) {
            if (request.path != "/v1/chat/completions")
                return FakeChatService::Response::completion(u"from v2"_s);
            FakeChatService::Response redirect;
            // Content-Length 5 matches the body "moved".
            redirect.raw =
                "HTTP/1.1 307 Temporary Redirect\r\nLocation: " + location + "\r\nContent-Length: 5\r\n\r\nmoved";
            return redirect;
        };
    };
    // elsewhere.baseURL() has no "/v1", so the redirect points at another server's
    // /chat/completions.
    fake.setHandler(redirectingTo(elsewhere.baseURL().toUtf8() + "/chat/completions"));
    const auto away = run(send(u"p"_s));
    ASSERT_TRUE(away->finished);
    EXPECT_TRUE(transportErrorOf(away->error).has_value());
    // The other server received nothing, so the key never left the original service.
    EXPECT_EQ(elsewhere.requestCount(), 0);

    // The same host at another path: the redirect is followed, and the answer from there is
    // returned.
    fake.setHandler(redirectingTo(fake.baseURL().toUtf8() + "/v2/chat/completions"));
    const auto within = run(send(u"p"_s));
    ASSERT_TRUE(within->finished);
    ASSERT_FALSE(within->error);
    EXPECT_EQ(*within->value, u"from v2"_s);
    // The followed request still carries the key, because it stays within the service.
    EXPECT_EQ(fake.requests().last().header("Authorization"), "Bearer sk-test-123");
}

} // namespace
