#include "engine/ReviewRun.h"
#include "EngineTestSupport.h"
#include "core/L.h"
#include "engine/FailureText.h"
#include "engine/ReviewService.h"
#include "engine/ServiceStatusError.h"
#include "engine/TransportError.h"
#include "support/FakeChatService.h"

#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QTcpServer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace engine_test;
using Response = FakeChatService::Response;

namespace {

using Stage = ReviewPipeline::Stage;

enum StageIndex { flowchart, overview, foundation, business, legal, summary };

class ReviewRunTest : public ::testing::Test
{
protected:
    ReviewRunTest()
    {
        settings.provider.baseURL = fake.baseURL() + u"/v1"_s;
        settings.provider.chatModel = u"chat-model"_s;
        settings.provider.reasonerModel = u"reasoner-model"_s;
        credentials.apiKey = u"sk-review"_s;
        document.kind = DocumentKind::docx;
        document.text = u"第一条 甲方/乙方的权利义务……\n第二条 付款。"_s;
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
            if (special) {
                if (auto response = special(stage))
                    return *response;
            }
            return Response::completion(answers[stage]);
        });
    }

    // A review as the view model runs it: prepared, watched, started.
    struct Watched {
        std::unique_ptr<ReviewRun> run;
        std::optional<ReviewResult> result;
        std::optional<ReviewError> error;
        // Every report, with the state the stage had when it was made.
        QList<std::pair<Stage, StageProgress::State>> reports;
        bool ended() const { return result || error; }
    };

    std::unique_ptr<Watched> review(const QString &position = u"  乙方 \n"_s,
                                    const QString &additional = u"\n关注违约金  "_s)
    {
        auto watched = std::make_unique<Watched>();
        watched->run = service.prepareReview(document, u"合同.docx"_s, position, additional, settings, credentials);
        Watched *w = watched.get();
        QObject::connect(w->run.get(), &ReviewRun::stageChanged, [w](Stage stage) {
            w->reports.append({stage, w->run->progress(stage).state});
        });
        QObject::connect(w->run.get(), &ReviewRun::succeeded, [w](const ReviewResult &result) { w->result = result; });
        QObject::connect(w->run.get(), &ReviewRun::failed, [w](const ReviewError &error) { w->error = error; });
        w->run->start();
        return watched;
    }

    static bool waitFor(const std::function<bool()> &condition) { return QTest::qWaitFor(condition, waitLimitMs); }

    static bool ends(Watched &watched)
    {
        return waitFor([&] { return watched.ended(); });
    }

    // The error prepareReview threw, if it threw one.
    std::optional<ReviewError> preparationError(const QString &position)
    {
        try {
            review(position);
        } catch (const ReviewError &error) {
            return error;
        }
        return std::nullopt;
    }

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
    QStringList answers = {
        u"```mermaid\ngraph TD\nA-->B\n```"_s, u"概要"_s, u"  基础问题 \n"_s, u"业务问题"_s, u"法律问题"_s, u"总结"_s};
};

ReviewOutputs expectedOutputs()
{
    ReviewOutputs expected;
    expected.mermaidFlowchart = u"```mermaid\ngraph TD\nA-->B\n```"_s;
    expected.contractOverview = u"概要"_s;
    expected.foundationAudit = u"基础问题"_s;
    expected.businessAudit = u"业务问题"_s;
    expected.legalAudit = u"法律问题"_s;
    expected.detailedFindings = u"基础问题\n\n业务问题\n\n法律问题"_s;
    expected.auditSummary = u"总结"_s;
    return expected;
}

TEST_F(ReviewRunTest, fiveStagesInFlightTogetherThenTheSummary)
{
    script();
    // Nothing is answered until all five stage requests are open at once.
    fake.holdUntilInFlight(5);
    const Timestamp before = Timestamp::now();
    auto watched = review();
    ASSERT_TRUE(ends(*watched));
    ASSERT_FALSE(watched->error) << watched->error->text().toStdString();
    EXPECT_EQ(fake.maxInFlight(), 5);
    EXPECT_EQ(watched->run->outcome(), ReviewRun::Outcome::succeeded);

    const ReviewResult &result = *watched->result;
    EXPECT_FALSE(result.id.isNull());
    EXPECT_EQ(result.documentName, u"合同.docx"_s);
    EXPECT_EQ(result.documentKind, DocumentKind::docx);
    EXPECT_EQ(result.characterCount, 24);
    EXPECT_EQ(result.estimatedTokenCount, 31);
    EXPECT_GE(result.reviewedAt, before);
    EXPECT_LE(result.reviewedAt, Timestamp::now());
    EXPECT_EQ(result.outputs, expectedOutputs());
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
    std::sort(stages.begin(), stages.begin() + 5);
    EXPECT_EQ(stages, (QList<StageIndex>{flowchart, overview, foundation, business, legal, summary}));
    EXPECT_EQ(requests.last().lastUserContent(),
              service.prompts().auditSummary(document.text, expectedOutputs().detailedFindings, u"乙方"_s,
                                             AppLanguage::chinese));
}

// Each answer is there as soon as it arrives: the quick overview is done, with its text, while the
// slow stages still run, and the summary waits for all five.
TEST_F(ReviewRunTest, eachStageIsReportedAsItsAnswerArrives)
{
    script([](StageIndex stage) -> std::optional<Response> {
        if (stage == overview)
            return std::nullopt;
        Response slow = Response::completion(stage == summary ? u"总结"_s : u"慢"_s);
        slow.delayMs = stage == summary ? 0 : 400;
        return slow;
    });
    auto watched = review();
    ASSERT_TRUE(
        waitFor([&] { return watched->run->progress(Stage::contractOverview).state == StageProgress::State::done; }));
    EXPECT_EQ(watched->run->progress(Stage::contractOverview).answer, u"概要"_s);
    for (Stage stage : {Stage::flowchart, Stage::foundationAudit, Stage::businessAudit, Stage::legalAudit})
        EXPECT_EQ(watched->run->progress(stage).state, StageProgress::State::running);
    EXPECT_EQ(watched->run->progress(Stage::summary).state, StageProgress::State::waiting);
    EXPECT_FALSE(watched->ended());

    ASSERT_TRUE(ends(*watched));
    ASSERT_TRUE(watched->result.has_value());
    // Every stage was reported running, then done, the summary last.
    EXPECT_EQ(watched->reports.size(), 12);
    EXPECT_EQ(watched->reports.last(), std::pair(Stage::summary, StageProgress::State::done));
    EXPECT_EQ(watched->run->progress(Stage::summary).attempts, 1);
}

// A streamed stage is reported piece by piece while it runs, its text growing as it came; done, it
// holds the trimmed answer the one-shot request gives, and its written text is let go.
TEST_F(ReviewRunTest, aStreamedStageIsReportedAsItIsWrittenAndKeepsTheTrimmedAnswer)
{
    const QStringList pieces = {u"\n概要"_s, u"：第一段。"_s, u"第二段。 "_s};
    script([&pieces](StageIndex stage) -> std::optional<Response> {
        if (stage != overview)
            return std::nullopt;
        return Response::answerPieces(pieces, {0, 20, 20});
    });
    auto watched = review();
    QList<std::pair<StageProgress::State, QString>> written;
    QObject::connect(watched->run.get(), &ReviewRun::stageWritten, [&](Stage stage) {
        // The stages answered with one JSON body come as one piece each.
        if (stage != Stage::contractOverview)
            return;
        const StageProgress &progress = watched->run->progress(stage);
        written.append({progress.state, progress.written});
    });
    ASSERT_TRUE(ends(*watched));
    ASSERT_TRUE(watched->result.has_value());
    ASSERT_EQ(written.size(), pieces.size());
    QString soFar;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        soFar += pieces[i];
        EXPECT_EQ(written[i], std::pair(StageProgress::State::running, soFar)) << i;
    }
    const StageProgress &overviewStage = watched->run->progress(Stage::contractOverview);
    EXPECT_EQ(overviewStage.answer, u"概要：第一段。第二段。"_s);
    EXPECT_TRUE(overviewStage.written.isEmpty());
    ReviewOutputs expected = expectedOutputs();
    expected.contractOverview = u"概要：第一段。第二段。"_s;
    EXPECT_EQ(watched->result->outputs, expected);
}

// With a playbook the check goes out with the five (six at once), the summary is given its answer
// after the audits', and the result keeps the playbook and the answer. Without one, nothing of it:
// six requests, as always.
TEST_F(ReviewRunTest, aPlaybookAddsItsCheckBesideTheFiveAndItsAnswerReachesTheSummary)
{
    const Playbook playbook{QUuid::createUuid(),
                            u"销售（卖方）"_s,
                            {{QUuid::createUuid(), u"付款"_s, u"预付 30%"_s, QString(), QString(), RiskLevel::high}}};
    const QString check =
        u"| 序号 | 审核要点 | 合同约定（原文）| 符合情况 | 风险等级 | 修改建议 |\n|---|---|---|---|---|---|\n"
        u"| 1 | 付款 | 未约定 | 缺失 | 🔴 高 | 增加预付 |"_s;
    fake.setHandler([&](const FakeChatService::Request &request) {
        if (request.lastUserContent() ==
            service.prompts().playbookCheck(document.text, u"乙方"_s, playbook, settings.language))
            return Response::completion(check);
        return Response::completion(answers[stageOf(request)]);
    });
    fake.holdUntilInFlight(6);
    auto watched = std::make_unique<Watched>();
    watched->run = service.prepareReview(document, u"合同.docx"_s, u"  乙方 \n"_s, u"\n关注违约金  "_s, settings,
                                         credentials, playbook);
    Watched *w = watched.get();
    QObject::connect(w->run.get(), &ReviewRun::succeeded, [w](const ReviewResult &result) { w->result = result; });
    QObject::connect(w->run.get(), &ReviewRun::failed, [w](const ReviewError &error) { w->error = error; });
    w->run->start();
    ASSERT_TRUE(ends(*watched));
    ASSERT_TRUE(watched->result.has_value());
    EXPECT_EQ(fake.requestCount(), 7);
    EXPECT_EQ(fake.maxInFlight(), 6);
    const QString summaryPrompt = fake.requests().last().lastUserContent();
    EXPECT_EQ(summaryPrompt,
              service.prompts().auditSummary(document.text, u"基础问题\n\n业务问题\n\n法律问题\n\n"_s + check,
                                             u"乙方"_s, settings.language));
    EXPECT_EQ(watched->result->playbook, playbook);
    EXPECT_EQ(watched->result->outputs.playbookCheck, check);
    ReviewOutputs expected = expectedOutputs();
    expected.playbookCheck = check;
    EXPECT_EQ(watched->result->outputs, expected);

    script();
    auto plain = review();
    ASSERT_TRUE(ends(*plain));
    EXPECT_EQ(fake.requestCount(), 7 + 6);
    EXPECT_FALSE(plain->result->playbook);
    EXPECT_EQ(plain->result->outputs, expectedOutputs());
}

// A stage that fails keeps the others: it waits with its own failure text until it is sent again,
// and only then does the summary go out. Seven requests in all, and the result is the one an
// uninterrupted review makes.
TEST_F(ReviewRunTest, aFailedStageIsRetriedAloneAndTheReviewCompletes)
{
    settings.firstTokenWaitSeconds = 1; // a stage the service never answers fails after a second
    struct Case {
        const char *name;
        Response failure;
        QString errorText; // empty: a transport error, checked by prefix
    };
    Response timeout;
    timeout.neverAnswer = true;
    const QList<Case> cases = {
        {"500 without a body", Response::json(500, ""), u"「业务条款审核」阶段失败：服务返回错误：HTTP 500。"_s},
        {"429 with the service's message", Response::json(429, R"({"error":{"message":"Rate limit reached"}})"),
         u"「业务条款审核」阶段失败：Rate limit reached"_s},
        {"503", Response::json(503, R"({"error":{"message":"Server busy"}})"),
         u"「业务条款审核」阶段失败：Server busy"_s},
        {"an idle timeout", timeout, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int requestsBefore = fake.requestCount();
        bool failedOnce = false;
        script([&](StageIndex stage) -> std::optional<Response> {
            if (stage == business && !failedOnce) {
                failedOnce = true;
                return c.failure;
            }
            return std::nullopt;
        });
        auto watched = review();
        ASSERT_TRUE(waitFor(
            [&] { return watched->run->progress(Stage::businessAudit).state == StageProgress::State::failed; }));
        // The other four answer; the summary is not asked for while one stage has no answer.
        ASSERT_TRUE(waitFor([&] {
            return watched->run->progress(Stage::legalAudit).state == StageProgress::State::done &&
                   watched->run->progress(Stage::flowchart).state == StageProgress::State::done;
        }));
        QTest::qWait(50);
        EXPECT_FALSE(watched->ended());
        EXPECT_EQ(watched->run->progress(Stage::summary).state, StageProgress::State::waiting);
        EXPECT_EQ(fake.requestCount() - requestsBefore, 5);
        const ReviewError error = *watched->run->progress(Stage::businessAudit).error;
        if (c.errorText.isEmpty()) {
            EXPECT_EQ(error.kind(), ReviewError::Kind::serviceError);
            EXPECT_TRUE(error.text().startsWith(u"「业务条款审核」阶段失败："_s)) << error.text().toStdString();
        } else {
            EXPECT_EQ(error, ReviewError::serviceError(c.errorText));
        }

        EXPECT_FALSE(watched->run->retry(Stage::legalAudit)); // a stage that has its answer stays as it is
        EXPECT_TRUE(watched->run->retry(Stage::businessAudit));
        ASSERT_TRUE(ends(*watched));
        ASSERT_TRUE(watched->result.has_value());
        EXPECT_EQ(watched->result->outputs, expectedOutputs());
        EXPECT_EQ(fake.requestCount() - requestsBefore, 7);
        EXPECT_EQ(watched->run->progress(Stage::businessAudit).attempts, 2);
        EXPECT_FALSE(watched->run->retry(Stage::businessAudit)); // over
    }
}

TEST_F(ReviewRunTest, aFailedSummaryIsRetriedAlone)
{
    bool failedOnce = false;
    script([&](StageIndex stage) -> std::optional<Response> {
        if (stage == summary && !failedOnce) {
            failedOnce = true;
            return Response::json(503, R"({"error":{"message":"Server busy"}})");
        }
        return std::nullopt;
    });
    auto watched = review();
    ASSERT_TRUE(waitFor([&] { return watched->run->progress(Stage::summary).state == StageProgress::State::failed; }));
    EXPECT_EQ(watched->run->progress(Stage::summary).error,
              ReviewError::serviceError(u"「审核总结」阶段失败：Server busy"_s));
    EXPECT_FALSE(watched->ended());
    ASSERT_TRUE(watched->run->retry(Stage::summary));
    ASSERT_TRUE(ends(*watched));
    ASSERT_TRUE(watched->result.has_value());
    EXPECT_EQ(watched->result->outputs, expectedOutputs());
    EXPECT_EQ(fake.requestCount(), 7);
}

// A failure every request would share ends the review at once, said once for the review (not
// under whichever stage answered first), and no request outlives it.
TEST_F(ReviewRunTest, aServiceWideFailureEndsTheReviewAtOnce)
{
    struct Case {
        const char *name;
        Response failure;
        ReviewError error;
    };
    const QList<Case> cases = {
        {"401", Response::json(401, R"({"error":{"message":"bad key"}})"),
         ReviewError::serviceErrorPointingToSettings(u"模型服务拒绝了请求：bad key。所有阶段均未完成。"_s)},
        {"402", Response::json(402, ""),
         ReviewError::serviceError(u"模型服务拒绝了请求：HTTP 402。所有阶段均未完成。"_s)},
        {"404", Response::json(404, R"({"error":{"message":"Model Not Exist."}})"),
         ReviewError::serviceErrorPointingToSettings(u"模型服务拒绝了请求：Model Not Exist。所有阶段均未完成。"_s)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int requestsBefore = fake.requestCount();
        script([&](StageIndex stage) -> std::optional<Response> {
            if (stage == overview)
                return c.failure;
            return silent(); // would never end unless cancelled
        });
        auto watched = review();
        ASSERT_TRUE(ends(*watched));
        EXPECT_EQ(watched->error, c.error);
        EXPECT_EQ(watched->run->outcome(), ReviewRun::Outcome::failed);
        EXPECT_TRUE(waitFor([&] { return fake.inFlight() == 0; }));
        EXPECT_EQ(fake.requestCount() - requestsBefore, 5);
        EXPECT_FALSE(watched->run->retry(Stage::contractOverview));
    }
}

// Once a stage had answered, "none completed" would be untrue: the review says it was stopped.
TEST(ReviewEndingError, saysTheReviewStoppedOnceAStageHadAnswered)
{
    const auto refused =
        std::make_exception_ptr(ServiceStatusError(ReviewError::serviceError(u"服务返回错误：HTTP 401。"_s), 401));
    EXPECT_EQ(ReviewPipeline::reviewEndingError(refused, true),
              ReviewError::serviceErrorPointingToSettings(u"模型服务拒绝了请求：HTTP 401。审核已停止。"_s));
    L::current = AppLanguage::english;
    const auto unreachable = std::make_exception_ptr(TransportError(u"Host not found."_s, false, true));
    EXPECT_EQ(ReviewPipeline::reviewEndingError(unreachable, false),
              ReviewError::serviceErrorPointingToSettings(
                  u"The model service could not be reached: Host not found. None of the stages was completed."_s));
    L::current = AppLanguage::chinese;
    EXPECT_EQ(ReviewPipeline::reviewEndingError(std::make_exception_ptr(ReviewError::missingAPIKey()), false),
              ReviewError::missingAPIKey());
}

TEST_F(ReviewRunTest, anUnreachableServiceOrABadAddressEndsTheReview)
{
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close(); // nothing listens there now: connections are refused

    settings.provider.baseURL = u"http://127.0.0.1:%1/v1"_s.arg(port);
    auto refused = review();
    ASSERT_TRUE(ends(*refused));
    ASSERT_TRUE(refused->error.has_value());
    EXPECT_TRUE(refused->error->text().startsWith(u"无法连接模型服务："_s)) << refused->error->text().toStdString();
    EXPECT_TRUE(refused->error->text().endsWith(u"。所有阶段均未完成。"_s)) << refused->error->text().toStdString();
    EXPECT_TRUE(refused->error->pointsToSettings());

    settings.provider.baseURL = u"https://exa mple.com"_s;
    auto badAddress = review();
    ASSERT_TRUE(ends(*badAddress));
    EXPECT_EQ(badAddress->error, ReviewError::invalidAPIEndpoint());
    EXPECT_EQ(fake.requestCount(), 0);
}

TEST_F(ReviewRunTest, anEmptyAnswerFailsItsStageWithoutPrefix)
{
    script([](StageIndex stage) -> std::optional<Response> {
        if (stage == flowchart)
            return Response::completion(u"   "_s);
        return std::nullopt;
    });
    auto watched = review();
    ASSERT_TRUE(
        waitFor([&] { return watched->run->progress(Stage::flowchart).state == StageProgress::State::failed; }));
    EXPECT_EQ(watched->run->progress(Stage::flowchart).error, ReviewError::decodingFailed());
    EXPECT_FALSE(watched->ended());
}

TEST_F(ReviewRunTest, blankRequirementsBecomeThePlaceholderOfTheLanguage)
{
    settings.language = AppLanguage::english;
    fake.setHandler([](const FakeChatService::Request &) { return Response::completion(u"ok"_s); });
    auto watched = review(u"Buyer"_s, u" \n\t "_s);
    ASSERT_TRUE(ends(*watched));
    ASSERT_FALSE(watched->error);
    int audits = 0;
    const QString placeholder = u"No additional review requirements"_s;
    const PromptTemplates &prompts = service.prompts();
    for (const auto &request : fake.requests()) {
        EXPECT_TRUE(request.systemContent().startsWith(u"You are a senior lawyer"_s));
        const QString prompt = request.lastUserContent();
        if (prompt == prompts.foundationAudit(document.text, u"Buyer"_s, placeholder, AppLanguage::english) ||
            prompt == prompts.businessAudit(document.text, u"Buyer"_s, placeholder, AppLanguage::english) ||
            prompt == prompts.legalAudit(document.text, u"Buyer"_s, placeholder, AppLanguage::english))
            ++audits;
    }
    EXPECT_EQ(audits, 3);
}

// Text read from a scan by OCR is announced to the model right before the contract, in every
// prompt of the review and in the review's language; a document read from its text layer is not.
TEST_F(ReviewRunTest, recognisedTextIsAnnouncedBeforeTheContractInEveryPrompt)
{
    const struct {
        AppLanguage language;
        bool recognised;
        QString note;
    } cases[] = {
        {AppLanguage::chinese, true, u"以下合同文本由本机文字识别（OCR）从扫描件中读出"_s},
        {AppLanguage::english, true, u"read from a scanned copy by on-device text recognition (OCR)"_s},
        {AppLanguage::chinese, false, u"OCR"_s},
    };
    fake.setHandler([](const FakeChatService::Request &) { return Response::completion(u"ok"_s); });
    for (const auto &c : cases) {
        SCOPED_TRACE(c.note.toStdString());
        settings.language = c.language;
        document.textRecognised = c.recognised;
        const int before = fake.requestCount();
        auto watched = review();
        ASSERT_TRUE(ends(*watched));
        ASSERT_FALSE(watched->error);
        const QList<FakeChatService::Request> requests = fake.requests().mid(before);
        ASSERT_EQ(requests.size(), 6);
        for (const auto &request : requests) {
            const QString prompt = request.lastUserContent();
            const qsizetype contract = prompt.indexOf(document.text);
            ASSERT_GE(contract, 0);
            const qsizetype note = prompt.indexOf(c.note);
            if (!c.recognised) {
                EXPECT_EQ(note, -1);
                continue;
            }
            // The note ends where the contract begins (it is one sentence and a blank line).
            ASSERT_GE(note, 0);
            EXPECT_EQ(prompt.lastIndexOf(u"\n\n"_s, contract), contract - 2);
            EXPECT_LT(note, contract);
            EXPECT_EQ(prompt.indexOf(u'\n', note), contract - 2);
        }
    }
}

TEST_F(ReviewRunTest, keyIsCheckedBeforeTheStanceAndNothingIsSent)
{
    struct Case {
        QString key;
        QString position;
        ReviewError error;
    };
    const QList<Case> cases = {
        {u""_s, u""_s, ReviewError::missingAPIKey()},
        {u" \n\t"_s, u"乙方"_s, ReviewError::missingAPIKey()},
        {u"sk"_s, u"  \n \r\n"_s, ReviewError::missingReviewPosition()},
    };
    for (const Case &c : cases) {
        credentials.apiKey = c.key;
        EXPECT_EQ(preparationError(c.position), c.error);
    }
    EXPECT_EQ(fake.requestCount(), 0);
}

// A server with one slot: with one request at once the first stage goes and the other four are
// queued (and reported so), never two requests are in flight, and the review completes as any does.
TEST_F(ReviewRunTest, withOneRequestAtOnceTheStagesQueueAndTheReviewCompletes)
{
    settings.requestsAtOnce = 1;
    script();
    auto watched = review();
    int queued = 0;
    for (Stage stage :
         {Stage::flowchart, Stage::contractOverview, Stage::foundationAudit, Stage::businessAudit, Stage::legalAudit})
        queued += watched->run->progress(stage).state == StageProgress::State::queued ? 1 : 0;
    EXPECT_EQ(queued, 4);
    ASSERT_TRUE(ends(*watched));
    ASSERT_FALSE(watched->error) << watched->error->text().toStdString();
    EXPECT_EQ(fake.maxInFlight(), 1);
    EXPECT_EQ(fake.requestCount(), 6);
    EXPECT_EQ(watched->result->outputs, expectedOutputs());
}

// A custom service that needs no key (a model server on this machine): a blank key is no error
// there, and every request of the review goes without an Authorization header. DeepSeek's own
// service still needs one (above).
TEST_F(ReviewRunTest, aCustomServiceMayTakeNoKey)
{
    settings.provider.mode = Settings::ProviderMode::custom;
    credentials.apiKey = u" \n"_s;
    script();
    auto watched = review();
    ASSERT_TRUE(ends(*watched));
    ASSERT_FALSE(watched->error) << watched->error->text().toStdString();
    ASSERT_EQ(fake.requestCount(), 6);
    for (const FakeChatService::Request &request : fake.requests())
        EXPECT_FALSE(request.headers.contains("authorization")) << request.header("authorization").toStdString();
}

TEST_F(ReviewRunTest, detailedFindingsSkipBlankAudits)
{
    EXPECT_EQ(ReviewPipeline::joinDetailedFindings({u"a"_s, u" \n"_s, u"c"_s}), u"a\n\nc"_s);
    EXPECT_EQ(ReviewPipeline::joinDetailedFindings({u""_s, u""_s, u""_s}), QString());
}

// Cancelling, or deleting the run, stops every request in flight (the stages, the summary, a
// stage being retried) and reports nothing afterwards.
TEST_F(ReviewRunTest, cancellingStopsEveryRequestSilently)
{
    struct Case {
        const char *name;
        StageIndex silentStage; // the requests of this stage (and later ones) never answer
        bool retryFirst;        // business fails once and is being retried when we cancel
        bool deleteInstead;
    };
    const QList<Case> cases = {
        {"while the stages run", flowchart, false, false},
        {"while the summary runs", summary, false, false},
        {"during a retry", summary, true, false},
        {"by deleting the run", flowchart, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        int businessAttempts = 0;
        script([&](StageIndex stage) -> std::optional<Response> {
            if (stage == business && c.retryFirst && businessAttempts++ == 0)
                return Response::json(503, "");
            if (stage == business && c.retryFirst)
                return silent();
            return stage >= c.silentStage ? std::optional(silent()) : std::nullopt;
        });
        auto watched = review();
        if (c.retryFirst) {
            ASSERT_TRUE(waitFor(
                [&] { return watched->run->progress(Stage::businessAudit).state == StageProgress::State::failed; }));
            ASSERT_TRUE(watched->run->retry(Stage::businessAudit));
        }
        const int silentRequests = c.silentStage == flowchart ? 5 : 1;
        ASSERT_TRUE(waitFor([&] { return fake.inFlight() == silentRequests; }));
        const qsizetype reportsBefore = watched->reports.size();
        if (c.deleteInstead) {
            watched->run.reset();
        } else {
            watched->run->cancel();
            EXPECT_EQ(watched->run->outcome(), ReviewRun::Outcome::cancelled);
        }
        EXPECT_TRUE(waitFor([&] { return fake.inFlight() == 0; }));
        QTest::qWait(20);
        EXPECT_FALSE(watched->ended());
        EXPECT_EQ(watched->reports.size(), reportsBefore);
    }
}

} // namespace
