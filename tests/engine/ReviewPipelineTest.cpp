/*
 * Drives ReviewService::performReview against FakeChatService to test the review pipeline end to
 * end: five stage requests are sent together, then one summary request built from the joined audit
 * findings. stageOf recognises each request by rebuilding every stage's prompt and comparing it.
 * script answers each stage from answers unless a test overrides it, and run or start drive the
 * coroutine on the event loop. The tests cover the input checks made before any request, which
 * stage's failure wins and how it is worded, trimming, and cancellation.
 */
#include "engine/ReviewPipeline.h"
#include "EngineTestSupport.h"
#include "engine/FailureText.h"
#include "engine/ReviewService.h"
#include "support/FakeChatService.h"

#include <QJsonArray>
#include <QNetworkAccessManager>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace engine_test;
using Response = FakeChatService::Response;

namespace {

// The values are declared in stage order, which the tests rely on: the sort of the first five
// requests and the >= test in the cancellation case both compare them.
enum StageIndex { flowchart, overview, foundation, business, legal, summary };

class ReviewPipelineTest : public ::testing::Test
{
protected:
    ReviewPipelineTest()
    {
        // Pointing the base URL at the fake with a /v1 path means every request should reach
        // /v1/chat/completions.
        settings.provider.baseURL = fake.baseURL() + u"/v1"_s;
        settings.provider.chatModel = u"chat-model"_s;
        settings.provider.reasonerModel = u"reasoner-model"_s;
        credentials.apiKey = u"sk-review"_s;
        document.kind = DocumentKind::docx;
        document.text = u"第一条 甲方/乙方的权利义务……\n第二条 付款。"_s;
        // These counts are not derived from the text; the review copies them into its result
        // unchanged.
        document.characterCount = 24;
        document.estimatedTokenCount = 31;
    }

    // Which stage a request belongs to, by its prompt.
    StageIndex stageOf(const FakeChatService::Request &request, const QString &stance = u"乙方"_s,
                       const QString &requirements = u"关注违约金"_s) const
    {
        const PromptTemplates &prompts = service.prompts();
        const AppLanguage language = settings.language;
        const QString prompt = request.lastUserContent();
        const QString &text = document.text;
        if (prompt == prompts.mermaid(text, language))
            return flowchart;
        if (prompt == prompts.contractOverview(text, language))
            return overview;
        if (prompt == prompts.foundationAudit(text, stance, requirements, language))
            return foundation;
        if (prompt == prompts.businessAudit(text, stance, requirements, language))
            return business;
        if (prompt == prompts.legalAudit(text, stance, requirements, language))
            return legal;
        return summary;
    }

    // Stage i answers `answers[i]` unless `special` says otherwise for it.
    void script(std::function<std::optional<Response>(StageIndex)> special = {})
    {
        fake.setHandler([this, special](const FakeChatService::Request &request) {
            const StageIndex stage = stageOf(request);
            // special may claim any stage by returning a response; nullopt falls back to answers.
            if (special) {
                if (auto response = special(stage))
                    return *response;
            }
            return Response::completion(answers[stage]);
        });
    }

    // The default stance and requirements carry padding, so every test that uses them also
    // exercises trimming.
    QCoro::Task<ReviewResult> review(const QString &position = u"  乙方 \n"_s,
                                     const QString &additional = u"\n关注违约金  "_s, CancellationToken token = {})
    {
        return service.performReview(document, u"合同.docx"_s, position, additional, settings, credentials, token);
    }

    // A response the fake never answers, so the request stays open until something aborts it.
    static Response silent()
    {
        Response response;
        response.neverAnswer = true;
        return response;
    }

    FakeChatService fake;
    QNetworkAccessManager network;
    ReviewService service{&network};
    Settings settings;
    Credentials credentials;
    LoadedDocument document;
    // Indexed by StageIndex; the padded foundation answer shows that answers are trimmed before
    // use.
    QStringList answers = {
        u"```mermaid\ngraph TD\nA-->B\n```"_s, u"概要"_s, u"  基础问题 \n"_s, u"业务问题"_s, u"法律问题"_s, u"总结"_s};
};

TEST_F(ReviewPipelineTest, fiveStagesInFlightTogetherThenTheSummary)
{
    script();
    // Nothing is answered until all five stage requests are open at once.
    fake.holdUntilInFlight(5);
    const Timestamp before = Timestamp::now();
    const auto outcome = run(review());
    ASSERT_TRUE(outcome->finished);
    // value_or only supplies text for the failure message when the error is not a ReviewError.
    ASSERT_FALSE(outcome->error)
        << reviewErrorOf(outcome->error).value_or(ReviewError::fileReadFailed()).text().toStdString();
    EXPECT_EQ(fake.maxInFlight(), 5);

    const ReviewResult &result = *outcome->value;
    EXPECT_FALSE(result.id.isNull());
    EXPECT_EQ(result.documentName, u"合同.docx"_s);
    EXPECT_EQ(result.documentKind, DocumentKind::docx);
    EXPECT_EQ(result.characterCount, 24);
    EXPECT_EQ(result.estimatedTokenCount, 31);
    EXPECT_GE(result.reviewedAt, before);
    EXPECT_LE(result.reviewedAt, Timestamp::now());
    ReviewOutputs expected;
    expected.mermaidFlowchart = u"```mermaid\ngraph TD\nA-->B\n```"_s;
    expected.contractOverview = u"概要"_s;
    expected.foundationAudit = u"基础问题"_s;
    expected.businessAudit = u"业务问题"_s;
    expected.legalAudit = u"法律问题"_s;
    // The detailed findings are the three trimmed audit answers joined by blank lines.
    expected.detailedFindings = u"基础问题\n\n业务问题\n\n法律问题"_s;
    expected.auditSummary = u"总结"_s;
    EXPECT_EQ(result.outputs, expected);
    EXPECT_TRUE(result.conversations.sessions.isEmpty());

    const QList<FakeChatService::Request> requests = fake.requests();
    ASSERT_EQ(requests.size(), 6);
    QList<StageIndex> stages;
    for (const auto &request : requests) {
        stages.append(stageOf(request));
        EXPECT_EQ(request.path, "/v1/chat/completions");
        EXPECT_EQ(request.json.value(u"model"_s).toString(), u"chat-model"_s);
        EXPECT_DOUBLE_EQ(request.json.value(u"temperature"_s).toDouble(), 0.7);
        EXPECT_TRUE(request.systemContent().startsWith(u"你是一名资深律师"_s));
    }
    // The five stages may arrive in any order, so only they are sorted; the summary must come
    // sixth.
    std::sort(stages.begin(), stages.begin() + 5);
    EXPECT_EQ(stages, (QList<StageIndex>{flowchart, overview, foundation, business, legal, summary}));
    // The summary prompt takes the trimmed stance and the joined findings, not the raw audit
    // answers.
    EXPECT_EQ(
        requests.last().lastUserContent(),
        service.prompts().auditSummary(document.text, expected.detailedFindings, u"乙方"_s, AppLanguage::chinese));
}

TEST_F(ReviewPipelineTest, blankRequirementsBecomeThePlaceholderOfTheLanguage)
{
    settings.language = AppLanguage::english;
    // Every request gets the same answer here, so only the prompts are checked.
    fake.setHandler([](const FakeChatService::Request &) { return Response::completion(u"ok"_s); });
    const auto outcome = run(review(u"Buyer"_s, u" \n\t "_s));
    ASSERT_FALSE(outcome->error);
    int audits = 0;
    for (const auto &request : fake.requests()) {
        EXPECT_TRUE(request.systemContent().startsWith(u"You are a senior lawyer"_s));
        const QString prompt = request.lastUserContent();
        if (prompt == service.prompts().foundationAudit(document.text, u"Buyer"_s,
                                                        u"No additional review requirements"_s, AppLanguage::english) ||
            prompt == service.prompts().businessAudit(document.text, u"Buyer"_s, u"No additional review requirements"_s,
                                                      AppLanguage::english) ||
            prompt == service.prompts().legalAudit(document.text, u"Buyer"_s, u"No additional review requirements"_s,
                                                   AppLanguage::english))
            ++audits;
    }
    // Each of the three audits received the English placeholder in place of the blank
    // requirements.
    EXPECT_EQ(audits, 3);
}

TEST_F(ReviewPipelineTest, keyIsCheckedBeforeTheStanceAndNothingIsSent)
{
    struct Case {
        QString key;
        QString position;
        ReviewError error;
    };
    // The first case has both the key and the stance blank yet reports the key, which shows the
    // key is checked first; white space alone counts as blank.
    const QList<Case> cases = {
        {u""_s, u""_s, ReviewError::missingAPIKey()},
        {u" \n\t"_s, u"乙方"_s, ReviewError::missingAPIKey()},
        {u"sk"_s, u"  \n \r\n"_s, ReviewError::missingReviewPosition()},
    };
    for (const Case &c : cases) {
        credentials.apiKey = c.key;
        const auto outcome = run(review(c.position));
        EXPECT_EQ(reviewErrorOf(outcome->error), c.error);
    }
    // No case reaches the network.
    EXPECT_EQ(fake.requestCount(), 0);
}

TEST_F(ReviewPipelineTest, failingStageEndsTheReviewWithItsPrefixAndNoSummary)
{
    script([](StageIndex stage) -> std::optional<Response> {
        // An HTTP 500 with an empty body is worded as a service error naming the status code,
        // after the stage's prefix.
        if (stage == business)
            return Response::json(500, "");
        return std::nullopt;
    });
    const auto outcome = run(review());
    EXPECT_EQ(reviewErrorOf(outcome->error),
              ReviewError::serviceError(u"「业务条款审核」阶段失败：服务返回错误：HTTP 500。"_s));
    // Five stage requests are sent, and the summary is never requested once a stage has failed.
    EXPECT_EQ(fake.requestCount(), 5);
}

TEST_F(ReviewPipelineTest, firstFailureInStageOrderWinsAndTheRestAreCancelled)
{
    script([](StageIndex stage) -> std::optional<Response> {
        if (stage == overview) {
            // Fails after stage 5 has already failed.
            Response late = Response::json(401, R"({"error":{"message":"bad key"}})");
            // The overview fails 200 ms after the legal stage, yet its error is the one reported,
            // because the overview comes earlier in stage order.
            late.delayMs = 200;
            return late;
        }
        if (stage == legal)
            return Response::json(500, "");
        // The two silent stages can only end if the failure cancels them, which the wait on
        // inFlight below confirms.
        if (stage == foundation || stage == business)
            return silent(); // would never end unless cancelled
        return std::nullopt;
    });
    const auto outcome = run(review());
    ASSERT_TRUE(outcome->finished);
    EXPECT_EQ(reviewErrorOf(outcome->error), ReviewError::serviceError(u"「合同概要」阶段失败：bad key"_s));
    EXPECT_TRUE(QTest::qWaitFor([&] { return fake.inFlight() == 0; }, waitLimitMs));
    EXPECT_EQ(fake.requestCount(), 5);
}

TEST_F(ReviewPipelineTest, errorsOtherThanServiceErrorsKeepTheirCase)
{
    script([](StageIndex stage) -> std::optional<Response> {
        // A blank completion is a decoding failure, reported as it is rather than wrapped in a
        // stage prefix.
        if (stage == flowchart)
            return Response::completion(u"   "_s);
        return std::nullopt;
    });
    EXPECT_EQ(reviewErrorOf(run(review())->error), ReviewError::decodingFailed());

    // A space in the host makes the endpoint invalid, so the review fails before sending anything.
    settings.provider.baseURL = u"https://exa mple.com"_s;
    const int sentBefore = fake.requestCount();
    EXPECT_EQ(reviewErrorOf(run(review())->error), ReviewError::invalidAPIEndpoint());
    EXPECT_EQ(fake.requestCount(), sentBefore);
}

TEST_F(ReviewPipelineTest, transportFailureBecomesAServiceErrorWithTheStagePrefix)
{
    script([](StageIndex stage) -> std::optional<Response> {
        if (stage == foundation) {
            // The fake drops the connection without answering, which is a transport failure rather
            // than an HTTP error.
            Response closing;
            closing.closeWithoutAnswer = true;
            return closing;
        }
        return std::nullopt;
    });
    const auto error = reviewErrorOf(run(review())->error);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->kind(), ReviewError::Kind::serviceError);
    EXPECT_TRUE(error->text().startsWith(u"「基础审核」阶段失败："_s)) << error->text().toStdString();
    // Some transport text must follow the prefix, but its exact words are not pinned.
    EXPECT_GT(error->text().size(), u"「基础审核」阶段失败："_s.size());
}

TEST_F(ReviewPipelineTest, summaryFailureHasItsOwnPrefix)
{
    script([](StageIndex stage) -> std::optional<Response> {
        // The summary has its own prefix, distinct from the stage prefixes, and the service's
        // error message follows it.
        if (stage == summary)
            return Response::json(503, R"({"error":{"message":"Server busy"}})");
        return std::nullopt;
    });
    EXPECT_EQ(reviewErrorOf(run(review())->error), ReviewError::serviceError(u"「审核总结」阶段失败：Server busy"_s));
}

TEST_F(ReviewPipelineTest, detailedFindingsSkipBlankAudits)
{
    // A blank audit is left out along with its separator, and when all three are blank the result
    // is an empty string.
    EXPECT_EQ(ReviewPipeline::joinDetailedFindings({u"a"_s, u" \n"_s, u"c"_s}), u"a\n\nc"_s);
    EXPECT_EQ(ReviewPipeline::joinDetailedFindings({u""_s, u""_s, u""_s}), QString());
}

// Cancelling ends the review as a cancellation, whichever request was in flight, so that a caller
// that stays quiet on cancellation shows nothing; no request outlives it.
TEST_F(ReviewPipelineTest, cancellingTheReviewEndsItAsACancellationWithNoRequestRunning)
{
    // The test runs once with every stage silent and once with only the summary silent, so
    // cancellation is checked in both phases.
    for (const StageIndex silentFrom : {flowchart, summary}) {
        SCOPED_TRACE(silentFrom == flowchart ? "while the stages run" : "while the summary runs");
        const int requestsBefore = fake.requestCount();
        // Captured by reference, the handler compares each stage with silentFrom: flowchart
        // silences all five stages, while summary silences only the last request.
        script([&](StageIndex stage) { return stage >= silentFrom ? std::optional(silent()) : std::nullopt; });
        const int silentRequests = silentFrom == flowchart ? 5 : 1;

        CancellationSource cancellation;
        const auto outcome = start(review(u"乙方"_s, u"关注违约金"_s, cancellation.token()));
        // Cancel only once all the silent requests are open, so the cancellation really aborts
        // requests in flight.
        ASSERT_TRUE(QTest::qWaitFor([&] { return fake.inFlight() == silentRequests; }, waitLimitMs));
        cancellation.cancel();
        finish(outcome);
        ASSERT_TRUE(outcome->finished);
        const auto error = transportErrorOf(outcome->error);
        ASSERT_TRUE(error.has_value()) << qPrintable(failureText(outcome->error));
        EXPECT_TRUE(error->cancelled);
        EXPECT_TRUE(isCancellation(outcome->error));
        EXPECT_TRUE(QTest::qWaitFor([&] { return fake.inFlight() == 0; }, waitLimitMs));
        // All five stage requests are sent in both runs; the summary is sent only in the run where
        // the stages answered.
        EXPECT_EQ(fake.requestCount() - requestsBefore, silentFrom == flowchart ? 5 : 6);
    }
}

} // namespace
