/*
 * Exercises FlowchartRepairModel against a fake chat service and a history holding one completed
 * review. The repair method sends one request per review result, carrying the parser error and the
 * broken code, and offers the fixed code through candidateReady. The accept method writes a
 * candidate to the history file beside the original flowchart. The regenerate method asks for the
 * flowchart stage alone, and a service error or a cancel returns the model to idle with no
 * candidate.
 */
#include "workflow/FlowchartRepairModel.h"
#include "WorkflowTestSupport.h"
#include "persistence/HistoryController.h"
#include "persistence/HistoryStore.h"
#include "support/SampleRecords.h"

#include <QSignalSpy>

using namespace Qt::StringLiterals;
using Response = FakeChatService::Response;

namespace {

class FlowchartRepairTest : public WorkflowTest
{
protected:
    // The history is read from disk before the model is built, so it already holds the entry.
    void SetUp() override
    {
        state = start({entry});
        QCoro::waitFor(state->historyController().loadFromDisk());
        model = std::make_unique<FlowchartRepairModel>(state.get());
    }

    QUuid resultID() const { return entry.reviewResult->id; }
    // Takes the second argument of each recorded candidateReady emission. The test must create
    // offered before calling this.
    QStringList candidates() const
    {
        QStringList codes;
        for (const QList<QVariant> &call : *offered)
            codes.append(call.at(1).toString());
        return codes;
    }

    static inline const QString contract = QStringLiteral("第一条 甲方付款。");
    HistoryRecord entry = completedRecord(u"lease.pdf"_s, 10);
    std::unique_ptr<FlowchartRepairModel> model;
    std::unique_ptr<QSignalSpy> offered;
};

} // namespace

TEST_F(FlowchartRepairTest, theRepairRoundAsksOnceAndOffersTheAnswerRepaired)
{
    offered = std::make_unique<QSignalSpy>(model.get(), &FlowchartRepairModel::candidateReady);
    fake.setHandler([](const FakeChatService::Request &) {
        return Response::completion(u"修正如下：\n```mermaid\nflowchart TD\n  A[甲方付款(30%)] --> B[乙方交货]\n```"_s);
    });
    model->repair(resultID(), u"flowchart TD\n  A[甲方付款(30%)] --> B"_s, u"line 2: Expecting 'SQE', got 'PS'"_s);
    // The activity turns to repairing at once, before any answer arrives.
    EXPECT_EQ(model->activity(), FlowchartRepairModel::Activity::repairing);
    ASSERT_TRUE(waitUntil([&] { return offered->size() == 1; }));
    // Only the fenced code is kept from the prose reply, and the label with parentheses comes back
    // wrapped in quotes, so the candidate differs from the raw reply.
    EXPECT_EQ(candidates(), QStringList{u"flowchart TD\n  A[\"甲方付款(30%)\"] --> B[乙方交货]"_s});
    EXPECT_EQ(model->activity(), FlowchartRepairModel::Activity::idle);
    EXPECT_FALSE(model->failure().has_value());

    // The request carries our instruction, the parser's error and the code, to the review model.
    ASSERT_EQ(fake.requestCount(), 1);
    const QString prompt = fake.requests().first().lastUserContent();
    EXPECT_TRUE(prompt.startsWith(u"下面的 Mermaid 流程图代码无法解析。"_s)) << prompt.toStdString();
    EXPECT_TRUE(prompt.contains(u"line 2: Expecting 'SQE', got 'PS'"_s));
    EXPECT_TRUE(prompt.contains(u"```mermaid\nflowchart TD\n  A[甲方付款(30%)] --> B\n```"_s));

    // Once per result: a second failure of the same result asks nothing.
    EXPECT_FALSE(model->mayRepair(resultID()));
    // The round is already spent, so this call sends nothing and leaves the model idle. The short
    // wait gives a wrongly sent request time to show.
    model->repair(resultID(), u"flowchart TD\n  X[("_s, u"line 2"_s);
    QTest::qWait(50);
    EXPECT_EQ(fake.requestCount(), 1);
    EXPECT_EQ(model->activity(), FlowchartRepairModel::Activity::idle);
}

TEST_F(FlowchartRepairTest, aCandidateThatDrewIsStoredBesideTheOriginalAnswer)
{
    const QString original = entry.reviewResult->outputs.mermaidFlowchart;
    // The accept call needs no service. The history file is written asynchronously, so the test
    // reloads the file until the repaired code appears.
    model->accept(resultID(), u"flowchart TD\n  A --> B"_s);
    ASSERT_TRUE(waitUntil([&] {
        HistoryStore store(historyPath());
        QCoro::Task<std::optional<QList<HistoryRecord>>> loading = store.load();
        const std::optional<QList<HistoryRecord>> stored = QCoro::waitFor(std::move(loading));
        return stored && stored->size() == 1 &&
               stored->first().reviewResult->outputs.mermaidFlowchartRepaired == u"flowchart TD\n  A --> B"_s;
    }));
    const ReviewOutputs &outputs = state->historyController().records().first().reviewResult->outputs;
    EXPECT_EQ(outputs.mermaidFlowchart, original) << "the model's own answer stays recoverable";
}

TEST_F(FlowchartRepairTest, regenerateAsksForTheFlowchartStageAloneAndFailuresAndCancelsEndQuietly)
{
    offered = std::make_unique<QSignalSpy>(model.get(), &FlowchartRepairModel::candidateReady);
    fake.setHandler([](const FakeChatService::Request &) { return Response::completion(u"graph LR\n  A --> B"_s); });
    model->regenerate(entry.reviewResult->id, contract);
    EXPECT_EQ(model->activity(), FlowchartRepairModel::Activity::regenerating);
    ASSERT_TRUE(waitUntil([&] { return offered->size() == 1; }));
    EXPECT_EQ(candidates(), QStringList{u"graph LR\n  A --> B"_s});
    EXPECT_EQ(fake.requestCount(), 1);
    // The prompt equals the flowchart template for the contract, which shows no other audit stage
    // is asked.
    EXPECT_EQ(fake.requests().first().lastUserContent(),
              PromptTemplates().mermaid(u"第一条 甲方付款。"_s, AppLanguage::chinese));
    EXPECT_FALSE(model->mayRepair(resultID())) << "asked for by the user, the automatic round is spent";

    // A service error ends with its text and no candidate.
    fake.setHandler([](const FakeChatService::Request &) { return Response::json(500, "{}"); });
    // After an HTTP 500, failure is set and the count stays at the one earlier candidate.
    model->regenerate(entry.reviewResult->id, contract);
    ASSERT_TRUE(waitUntil([&] { return model->failure().has_value(); }));
    EXPECT_EQ(model->activity(), FlowchartRepairModel::Activity::idle);
    EXPECT_EQ(offered->size(), 1);

    // Cancelled while the service holds the answer: idle at once, and nothing arrives later.
    fake.holdUntilInFlight(2); // never reached: the one request is held
    fake.setHandler([](const FakeChatService::Request &) { return Response::completion(u"graph TD\n  C --> D"_s); });
    model->regenerate(entry.reviewResult->id, contract);
    // Cancel only once the request is held in flight, so it hits an answer still waiting on the
    // service.
    ASSERT_TRUE(waitUntil([&] { return fake.inFlight() == 1; }));
    model->cancel();
    EXPECT_EQ(model->activity(), FlowchartRepairModel::Activity::idle);
    // Releasing the held request lets it complete. The wait gives it time, and it must bring
    // neither a candidate nor a failure.
    fake.release();
    QTest::qWait(100);
    EXPECT_EQ(offered->size(), 1);
    EXPECT_FALSE(model->failure().has_value());
}
