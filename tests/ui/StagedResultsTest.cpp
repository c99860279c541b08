#include "UiTestSupport.h"

#include "rendering/MarkdownWebView.h"
#include "results/ReviewResultsView.h"
#include "support/StagePrompts.h"

#include <QAccessible>
#include <QPushButton>
#include <QSet>

using namespace Qt::StringLiterals;
using Response = FakeChatService::Response;

namespace {

class StagedResultsTest : public ScreenTest
{
public:
    void submit()
    {
        choose(file(u"lease.txt"_s, "第一条 租金每月一万元。"));
        ASSERT_TRUE(waitUntil([&] { return model().loadedDocument().has_value(); }));
        wizard()->setActiveStep(SubmissionStep::confirm);
        find<QPushButton>(u"submitButton"_s)->click();
        ASSERT_TRUE(waitUntil([&] { return model().status().isLoading(); }));
    }

    ReviewResultsView *results() const { return view->workspace()->resultsView(); }
    QAbstractButton *segment(ResultTab tab) const { return find<QAbstractButton>(u"resultTab_%1"_s.arg(int(tab))); }
    QWidget *stageView(ResultTab tab) const { return find(u"stageStatus_%1"_s.arg(int(tab))); }
    QString stageText(ResultTab tab, const QString &label) const
    {
        auto *found = stageView(tab)->findChild<QLabel *>(label);
        return found ? found->text() : QString();
    }
    bool stageIs(ResultTab tab, StageProgress::State state) const
    {
        return model().stageProgress(*ResultTabs::stage(tab)).state == state;
    }
    // The tab's page shows this answer.
    bool shows(ResultTab tab, const QString &markdown) const
    {
        auto *page = qobject_cast<MarkdownWebView *>(results()->tabContent(tab));
        return page && page->isVisibleTo(results()) && page->markdown() == markdown;
    }
};

} // namespace

// The overview is readable while the audits still run; the business audit fails once, says why
// in its own tab, and its retry (one request) completes the review, stored like any other.
TEST_F(StagedResultsTest, eachResultShowsAsItsStageAnswersAndAFailedStageIsRetriedAlone)
{
    int businessAttempts = 0;
    fake.setHandler([&](const FakeChatService::Request &request) {
        switch (StagePrompts::stageOf(request.lastUserContent())) {
        case StagePrompts::overview:
            return Response::completion(u"概要答案"_s);
        case StagePrompts::business:
            if (businessAttempts++ == 0)
                return Response::json(503, R"({"error":{"message":"Server busy"}})");
            return Response::completion(u"业务答案"_s);
        case StagePrompts::summary:
            return Response::completion(u"总结答案"_s);
        default: {
            // The other stages take their time, so the overview is read while they run.
            Response slow = Response::completion(u"答案"_s);
            slow.delayMs = 2500;
            return slow;
        }
        }
    });
    submit();
    EXPECT_EQ(view->workspace()->selectedTab(), WorkspaceTab::results);
    ASSERT_TRUE(waitUntil([&] { return stageIs(ResultTab::overview, StageProgress::State::done); }));
    segment(ResultTab::overview)->click();
    EXPECT_TRUE(shows(ResultTab::overview, u"概要答案"_s));
    EXPECT_TRUE(stageIs(ResultTab::legal, StageProgress::State::running));
    EXPECT_TRUE(model().status().isLoading());
    EXPECT_EQ(segment(ResultTab::legal)->accessibleName(), u"法律条款 · 进行中"_s);
    EXPECT_EQ(segment(ResultTab::overview)->accessibleName(), u"合同概要 · 已完成"_s);
    EXPECT_EQ(text(u"resultsLoadingLabel"_s), u"正在审核 lease.txt…"_s);

    // The failed stage, named in the running header with its retry at hand, and in its own tab,
    // while the others go on.
    ASSERT_TRUE(waitUntil([&] { return stageIs(ResultTab::business, StageProgress::State::failed); }));
    EXPECT_TRUE(visible(u"failedStagesRow"_s));
    EXPECT_EQ(text(u"failedStagesText"_s), u"业务条款失败"_s);
    EXPECT_EQ(find<QPushButton>(u"retryFailedStagesButton"_s)->text(), u"重试此阶段"_s);
    segment(ResultTab::business)->click();
    EXPECT_TRUE(stageView(ResultTab::business)->isVisibleTo(results()));
    EXPECT_EQ(stageText(ResultTab::business, u"stageHeadline"_s), u"业务条款未能生成"_s);
    EXPECT_EQ(stageText(ResultTab::business, u"stageDetail"_s), u"「业务条款审核」阶段失败：Server busy"_s);
    auto *retry = stageView(ResultTab::business)->findChild<QPushButton *>(u"retryStageButton"_s);
    ASSERT_NE(retry, nullptr);
    EXPECT_TRUE(retry->isVisibleTo(results()));
    EXPECT_EQ(retry->text(), u"重试此阶段"_s);
    segment(ResultTab::summary)->click();
    EXPECT_EQ(stageText(ResultTab::summary, u"stageHeadline"_s), u"审核概要将在其余五项完成后生成"_s);

    // The same screen in English, re-labelled in place.
    L::current = AppLanguage::english;
    QEvent languageChange(QEvent::LanguageChange);
    QCoreApplication::sendEvent(results(), &languageChange);
    segment(ResultTab::business)->click();
    EXPECT_EQ(stageText(ResultTab::business, u"stageHeadline"_s), u"Business Terms could not be generated"_s);
    EXPECT_EQ(retry->text(), u"Retry this stage"_s);
    EXPECT_EQ(segment(ResultTab::business)->accessibleName(), u"Business Terms · Failed"_s);
    EXPECT_EQ(text(u"failedStagesText"_s), u"Business Terms failed"_s);
    L::current = AppLanguage::chinese;
    QCoreApplication::sendEvent(results(), &languageChange);

    // Wait for the slow stages, then retry the one that failed: a single request, and the review
    // completes with every output.
    ASSERT_TRUE(waitUntil([&] { return stageIs(ResultTab::legal, StageProgress::State::done); }));
    EXPECT_EQ(text(u"reviewProgressCount"_s), u"已完成 4/6 项"_s);
    EXPECT_EQ(fake.requestCount(), 5);
    retry->click();
    ASSERT_TRUE(waitUntil([&] { return model().status().kind() == ReviewStatus::Kind::success; }));
    EXPECT_EQ(fake.requestCount(), 7);
    segment(ResultTab::business)->click();
    EXPECT_TRUE(shows(ResultTab::business, u"业务答案"_s));
    EXPECT_FALSE(stageView(ResultTab::business)->isVisibleTo(results()));
    EXPECT_EQ(segment(ResultTab::business)->accessibleName(), u"业务条款"_s);
    EXPECT_FALSE(visible(u"runningReviewHeader"_s));
    ASSERT_TRUE(waitUntil([&] {
        const auto &records = state->historyController().records();
        return records.size() == 1 && records.first().status == HistoryRecord::Status::completed;
    }));
    const ReviewOutputs &stored = state->historyController().records().first().reviewResult->outputs;
    EXPECT_EQ(stored.businessAudit, u"业务答案"_s);
    EXPECT_EQ(stored.auditSummary, u"总结答案"_s);
}

// Two stages fail: the running header says how many, and its Retry All (pressed as a screen reader
// presses it) sends both again and nothing else; the header's word goes once they are running.
TEST_F(StagedResultsTest, severalFailedStagesAreCountedInTheHeaderAndRetriedTogether)
{
    QSet<StagePrompts::Stage> failedOnce;
    fake.setHandler([&](const FakeChatService::Request &request) {
        const StagePrompts::Stage stage = StagePrompts::stageOf(request.lastUserContent());
        if ((stage == StagePrompts::foundation || stage == StagePrompts::legal) && !failedOnce.contains(stage)) {
            failedOnce.insert(stage);
            return Response::json(500, R"({"error":{"message":"Server error"}})");
        }
        return Response::completion(u"答案"_s);
    });
    submit();
    ASSERT_TRUE(waitUntil([&] {
        return stageIs(ResultTab::foundation, StageProgress::State::failed) &&
               stageIs(ResultTab::legal, StageProgress::State::failed) && fake.requestCount() == 5 &&
               fake.inFlight() == 0;
    }));
    EXPECT_EQ(text(u"failedStagesText"_s), u"2 个阶段失败"_s);
    auto *retryAll = find<QPushButton>(u"retryFailedStagesButton"_s);
    EXPECT_EQ(retryAll->text(), u"全部重试"_s);
    EXPECT_EQ(retryAll->accessibleName(), u"全部重试"_s);
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(retryAll);
    ASSERT_NE(accessible, nullptr);
    accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(waitUntil([&] { return model().status().kind() == ReviewStatus::Kind::success; }));
    EXPECT_EQ(fake.requestCount(), 8); // five, the two again, and the summary
}

// Stop Review gives up the review and every request of it; the file stays chosen and the entry a
// draft.
TEST_F(StagedResultsTest, stopReviewCancelsEveryRequest)
{
    fake.holdUntilInFlight(1000);
    submit();
    ASSERT_TRUE(waitUntil([&] { return fake.inFlight() == 5; }));
    EXPECT_TRUE(visible(u"stopReviewButton"_s));
    find<QPushButton>(u"stopReviewButton"_s)->click();
    EXPECT_EQ(model().status().kind(), ReviewStatus::Kind::idle);
    EXPECT_EQ(view->workspace()->selectedTab(), WorkspaceTab::submission);
    EXPECT_TRUE(waitUntil([&] { return fake.inFlight() == 0; }));
    EXPECT_TRUE(model().selectedFileURL().has_value());
    ASSERT_EQ(state->historyController().records().size(), 1);
    EXPECT_EQ(state->historyController().records().first().status, HistoryRecord::Status::draft);
}

// With one request at once (a server with one slot), the stages beyond it wait their turn: the
// header counts them and each one's segment says it is queued, to the eye and the screen reader.
TEST_F(StagedResultsTest, stagesBeyondTheRequestsAtOnceAreShownQueued)
{
    Settings settings = state->settings();
    settings.requestsAtOnce = 1;
    state->setSettings(settings);
    fake.holdUntilInFlight(1000);
    submit();
    ASSERT_TRUE(waitUntil([&] { return fake.inFlight() == 1; }));
    EXPECT_EQ(text(u"reviewProgressCount"_s), u"已完成 0/6 项 · 4 项排队中"_s);
    int queued = 0;
    for (ResultTab tab :
         {ResultTab::flowchart, ResultTab::overview, ResultTab::foundation, ResultTab::business, ResultTab::legal})
        queued += segment(tab)->accessibleName().endsWith(u" · 排队中"_s) ? 1 : 0;
    EXPECT_EQ(queued, 4);
    find<QPushButton>(u"stopReviewButton"_s)->click();
}
