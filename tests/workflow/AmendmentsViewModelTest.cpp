#include "workflow/AmendmentsViewModel.h"
#include "WorkflowTestSupport.h"
#include "persistence/HistoryController.h"
#include "persistence/HistoryStore.h"
#include "support/SampleRecords.h"

#include <QSignalSpy>

using namespace Qt::StringLiterals;

namespace {

const QString contract = u"第一条 标的：办公设备。\n第二条 付款：甲方应在验收合格后付款。\n"_s;

// A finding of the business audit whose quote was found at `start`, or not found (length 0).
FindingRow row(int number, qsizetype start, qsizetype length)
{
    FindingRow made;
    made.finding.stage = AuditStage::business;
    made.finding.number = number;
    QuoteLocation quote;
    quote.status = length > 0 ? QuoteStatus::located : QuoteStatus::notFound;
    quote.start = start;
    quote.length = length;
    made.location.quotes = {quote};
    made.location.bestQuote = 0;
    made.location.status = quote.status;
    return made;
}

} // namespace

class AmendmentsTest : public WorkflowTest
{
};

// Amendments are made, changed, decided and removed per finding, and each change is in the
// history entry of the review, so a review read again keeps them.
TEST_F(AmendmentsTest, amendmentsAreMadeDecidedAndKeptWithTheEntry)
{
    HistoryRecord entry = completedRecord(u"采购合同.txt"_s, 760000000);
    entry.contractText = contract;
    state = start({entry});
    ASSERT_TRUE(waitUntil([&] { return state->historyController().records().size() == 1; }));
    AmendmentsViewModel model(state.get());
    model.setReview(*entry.reviewResult);
    QSignalSpy changes(&model, &AmendmentsViewModel::amendmentsChanged);

    const qsizetype at = contract.indexOf(u"甲方应在验收合格后付款"_s);
    const FindingRow payment = row(1, at, 11);
    EXPECT_TRUE(model.amend(payment, contract, u"甲方应在验收合格后三十日内付款"_s));
    ASSERT_NE(model.amendmentFor(payment.finding), nullptr);
    EXPECT_EQ(*model.amendmentFor(payment.finding),
              (Amendment{u"business"_s, 1, at, u"甲方应在验收合格后付款"_s, u"甲方应在验收合格后三十日内付款"_s,
                         Amendment::State::pending}));
    // Not in the contract: nothing to amend.
    EXPECT_FALSE(model.amend(row(2, 0, 0), contract, u"新条款"_s));
    EXPECT_EQ(model.amendments().size(), 1);

    const FindingRow subject = row(3, 0, 3);
    model.amend(subject, contract, u"第1条"_s);
    model.setState(payment.finding, Amendment::State::rejected);
    EXPECT_EQ(model.pendingCount(), 1);
    model.acceptAll();
    EXPECT_EQ(model.amendmentFor(subject.finding)->state, Amendment::State::accepted);
    EXPECT_EQ(model.amendmentFor(payment.finding)->state, Amendment::State::rejected);
    // Changed again, it is to be looked at again; set back to the passage, it is gone.
    model.amend(payment, contract, u"甲方应在验收合格后十日内付款"_s);
    EXPECT_EQ(model.amendmentFor(payment.finding)->state, Amendment::State::pending);
    model.amend(subject, contract, u"第一条"_s);
    EXPECT_EQ(model.amendmentFor(subject.finding), nullptr);
    EXPECT_EQ(changes.size(), 6);

    // In the entry, and in the file.
    const QList<Amendment> made = model.amendments();
    ASSERT_TRUE(waitUntil([&] {
        const QList<HistoryRecord> &records = state->historyController().records();
        return records.first().reviewResult->amendments == made;
    }));
    ASSERT_TRUE(waitUntil([&] {
        const QByteArray text = TempHome::readFile(historyPath());
        return text.contains("甲方应在验收合格后十日内付款") && !text.contains("第1条");
    }));
    HistoryStore file(historyPath());
    const std::optional<QList<HistoryRecord>> inFile = QCoro::waitFor(file.load());
    ASSERT_TRUE(inFile);
    EXPECT_EQ(inFile->first().reviewResult->amendments, made);

    // The same review again keeps the amendments; another review brings its own.
    ReviewResult stored = *state->historyController().records().first().reviewResult;
    model.setReview(stored);
    EXPECT_EQ(model.amendments(), made);
    AmendmentsViewModel reopened(state.get());
    reopened.setReview(stored);
    EXPECT_EQ(reopened.amendments(), made);
    model.setReview(reviewResult(u"另一份.pdf"_s));
    EXPECT_TRUE(model.amendments().isEmpty());
}
