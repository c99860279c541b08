/*
 * Tests the update check: version comparison, parsing of endpoint text, and checkForUpdate against
 * a FakeChatService that plays the update server. The fixture answers "/app-update.json" with
 * whatever `document` holds at request time and a 404 HTML page for any other path. serve()
 * replaces that document, then check() builds a fresh UpdateChecker on the fake's address and runs
 * its task. Each outcome carries either a value (an UpdateStatus) or an error. checkerErrorOf and
 * transportErrorOf unpack the error, so the tests can tell a decoding failure from a network
 * failure.
 */
#include "settings/UpdateChecker.h"
#include "engine/EngineTestSupport.h"
#include "engine/FailureText.h"
#include "support/FakeChatService.h"

#include <QNetworkAccessManager>
#include <QTcpServer>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace engine_test;

namespace {

// The update server: the document under "/app-update.json", "not found" anywhere else.
class UpdateCheckerTest : public ::testing::Test
{
protected:
    UpdateCheckerTest()
    {
        // The lambda reads `document` on each request, not at construction, so a serve() call made
        // inside a test still decides the answer.
        fake.setHandler([this](const FakeChatService::Request &request) {
            if (request.path != "/app-update.json")
                return FakeChatService::Response::json(404, "<html>not found</html>");
            return document;
        });
    }

    // The body goes out as given with a JSON content type, even when it is not JSON, which the
    // decoding tests rely on.
    void serve(const QByteArray &body, int status = 200) { document = FakeChatService::Response::json(status, body); }

    std::shared_ptr<TaskOutcome<UpdateStatus>> check(const QString &path = u"/app-update.json"_s)
    {
        const UpdateChecker checker(&network, UpdateChecker::endpointFromText(fake.baseURL() + path));
        return run(checker.checkForUpdate());
    }

    static std::optional<UpdateCheckerError> checkerErrorOf(const std::exception_ptr &error)
    {
        return errorOf<UpdateCheckerError>(error);
    }

    FakeChatService fake;
    QNetworkAccessManager network;
    FakeChatService::Response document;
};

// The one error expected for every body that is not a valid update document.
const UpdateCheckerError decodingFailed(UpdateCheckerError::Kind::decodingFailed);

} // namespace

// isVersion(a, b) is expected to be true only when a is strictly newer than b. For example, "1..2"
// against "1.1" drops the empty piece to give 1, 2 against 1, 1, so it is newer at the second
// piece.
TEST(VersionComparison, comparesDottedPiecesAsSignedNumbers)
{
    struct Case {
        const char16_t *a;
        const char16_t *b;
        bool newer;
    };
    const Case cases[] = {
        {u"1.2.10", u"1.2.9", true}, // numeric, not textual
        {u"1.10", u"1.9", true},
        {u"1.2", u"1.2.0", false}, // missing pieces count as 0
        {u"1.2.0", u"1.2", false},
        {u"1.0", u"1", false},
        {u"2", u"1.9.9", true},
        {u"1.9.9", u"2", false},
        {u"1.2.3", u"1.2.3", false},      // equal is not newer
        {u"1.2.3-beta", u"1.2.3", false}, // "3-beta" is not a number: 1, 2, 0
        {u"1.2.3-beta", u"1.2", false},
        {u"V2.0", u"1.0", false}, // 0, 0
        {u"V2.0", u"0.0", false},
        {u"1..2", u"1.1", true}, // empty pieces are dropped: 1, 2
        {u".1.", u"0.9", true},  // 1 against 0, 9
        {u"+2", u"1", true},
        {u"-1", u"0", false}, // signed
        {u"0", u"-1", true},
        {u"1. 2", u"1.1", false},               // " 2" is not a number
        {u"99999999999999999999", u"1", false}, // beyond 64 bits counts as 0
        {u"9223372036854775807", u"9223372036854775806", true},
        {u"", u"0.0.0", false},
        {u"0.0.1", u"", true},
        {u"１.0", u"0.5", false}, // full-width digits are not digits here
    };
    for (const Case &c : cases) {
        const QString a = QString::fromUtf16(c.a);
        const QString b = QString::fromUtf16(c.b);
        EXPECT_EQ(UpdateChecker::isVersion(a, b), c.newer) << a.toStdString() << " vs " << b.toStdString();
    }
}

// Only text that parses to an http or https address with a host is expected to yield an endpoint;
// schemeless text, file addresses, spaces and empty text give none.
TEST(UpdateEndpoint, onlyWebAddressesWithAHostAreEndpoints)
{
    EXPECT_TRUE(UpdateChecker::endpointFromText(u"https://updates.example.com/app-update.json"_s));
    EXPECT_TRUE(UpdateChecker::endpointFromText(u"http://127.0.0.1:8000/app-update.json"_s));
    EXPECT_FALSE(UpdateChecker::endpointFromText(u"updates.example.com/app-update.json"_s));
    EXPECT_FALSE(UpdateChecker::endpointFromText(u"file:///etc/passwd"_s));
    EXPECT_FALSE(UpdateChecker::endpointFromText(u"https://exa mple.com/x"_s));
    EXPECT_FALSE(UpdateChecker::endpointFromText(QString()));
    // The address built in has the agreed path.
    ASSERT_TRUE(UpdateChecker::defaultEndpoint());
    EXPECT_EQ(UpdateChecker::defaultEndpoint()->path(), u"/app-update.json"_s);
}

TEST_F(UpdateCheckerTest, aNewerVersionIsAnUpdateWithTheDocument)
{
    // "999.0" is above any running version. The extra "date" key does not appear in the expected
    // status, which holds only latest, notes and download.
    serve(R"({"latest":"999.0","notes":"修复若干问题","download":"https://example.com/get","date":"2026-01-01"})");
    const auto outcome = check();
    ASSERT_TRUE(outcome->value) << failureText(outcome->error).toStdString();
    EXPECT_EQ(*outcome->value,
              UpdateStatus::updateAvailable({u"999.0"_s, u"修复若干问题"_s, u"https://example.com/get"_s}));
    // Exactly one request per check, and it must be a GET.
    ASSERT_EQ(fake.requestCount(), 1);
    EXPECT_EQ(fake.requests().first().method, "GET");
}

TEST_F(UpdateCheckerTest, theRunningVersionOrAnOlderOneIsUpToDate)
{
    // "1.0.0-rc1" reads as 1, 0, 0 because "0-rc1" is not a number, so it is expected to count as
    // no newer than the running version.
    for (const QString &latest : {UpdateChecker::runningVersion(), u"0.9"_s, u"1.0.0-rc1"_s}) {
        // Empty notes and download strings still satisfy the keys the decoder requires.
        serve(R"({"latest":")" + latest.toUtf8() + R"(","notes":"","download":""})");
        const auto outcome = check();
        ASSERT_TRUE(outcome->value) << latest.toStdString();
        EXPECT_EQ(*outcome->value, UpdateStatus::upToDate()) << latest.toStdString();
    }
}

TEST_F(UpdateCheckerTest, aValidDocumentIsAcceptedUnderAnErrorStatus)
{
    // A 503 status does not stop decoding: a body that decodes still yields an update.
    serve(R"({"latest":"999","notes":"n","download":"d"})", 503);
    const auto outcome = check();
    ASSERT_TRUE(outcome->value);
    EXPECT_EQ(outcome->value->kind, UpdateStatus::Kind::updateAvailable);
}

TEST_F(UpdateCheckerTest, anythingButAValidDocumentFailsToDecode)
{
    // One body for each way to fail: no bytes, not JSON, a missing key, a non-string value, null,
    // an array, and text after the object.
    const QByteArray bodies[] = {
        "",
        "not json at all",
        R"({"latest":"2.0","download":"https://example.com"})",           // notes missing
        R"({"latest":2.0,"notes":"n","download":"https://example.com"})", // a number
        R"({"latest":"2.0","notes":null,"download":"x"})",
        R"(["2.0","notes","x"])",
        R"({"latest":"2.0","notes":"n","download":"x"} trailing)",
    };
    for (const QByteArray &body : bodies) {
        serve(body);
        const auto outcome = check();
        EXPECT_EQ(checkerErrorOf(outcome->error), decodingFailed) << body.toStdString();
    }
    // The server's error page for a wrong address is no document either.
    EXPECT_EQ(checkerErrorOf(check(u"/elsewhere.json"_s)->error), decodingFailed);
    EXPECT_EQ(decodingFailed.errorDescription(), u"返回的数据格式不正确。"_s);
}

TEST_F(UpdateCheckerTest, aHugeBodyIsCutOffAndFailsToDecode)
{
    // 50 MiB of 'x'. The check must still finish, and it must report a decoding failure rather
    // than a transport error.
    serve(QByteArray(50 * 1024 * 1024, 'x'));
    const auto outcome = check();
    ASSERT_TRUE(outcome->finished);
    EXPECT_EQ(checkerErrorOf(outcome->error), decodingFailed);
}

TEST_F(UpdateCheckerTest, noEndpointIsInvalidAndNoServerIsTheClientsError)
{
    // With no endpoint, the check is expected to fail with the invalid-address error.
    const UpdateChecker withoutEndpoint(&network, std::nullopt);
    const auto invalid = run(withoutEndpoint.checkForUpdate());
    const auto invalidError = checkerErrorOf(invalid->error);
    ASSERT_TRUE(invalidError);
    EXPECT_EQ(invalidError->errorDescription(), u"更新检查地址无效。"_s);

    // A port nobody listens on: the client's own description, not one of ours.
    QTcpServer closed;
    // Port 0 lets the system pick a free port. Closing the server right after leaves a port where
    // connecting is refused.
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();
    const UpdateChecker checker(&network, QUrl(u"http://127.0.0.1:%1/app-update.json"_s.arg(port)));
    const auto outcome = run(checker.checkForUpdate());
    const auto transport = transportErrorOf(outcome->error);
    ASSERT_TRUE(transport);
    // Not cancelled, which separates a refused connection from the cancellation test below.
    EXPECT_FALSE(transport->cancelled);
    EXPECT_FALSE(transport->description.isEmpty());
}

TEST_F(UpdateCheckerTest, cancellingStopsTheTransfer)
{
    // The fake reads the request and then stays silent with the connection open, so only
    // cancellation can end the transfer.
    document.neverAnswer = true;
    CancellationSource source;
    const UpdateChecker checker(&network, UpdateChecker::endpointFromText(fake.baseURL() + u"/app-update.json"_s));
    const auto outcome = start(checker.checkForUpdate(source.token()));
    // Waits until the fake has parsed the request, so cancel() hits a transfer in progress rather
    // than one not yet sent.
    ASSERT_TRUE(QTest::qWaitFor([&] { return fake.inFlight() == 1; }, waitLimitMs));
    source.cancel();
    finish(outcome);
    const auto transport = transportErrorOf(outcome->error);
    ASSERT_TRUE(transport);
    EXPECT_TRUE(transport->cancelled);
}
