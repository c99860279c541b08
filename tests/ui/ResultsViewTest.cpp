#include "UiTestSupport.h"

#include "results/ReviewResultsView.h"
#include "submission/ReviewStatusSummary.h"

#include <QStackedWidget>

using namespace Qt::StringLiterals;

TEST_F(ScreenTest, finishedReviewHeaderInBothLanguagesAndSummaryTab)
{
    const HistoryRecord record = finishedReview(760000000);
    model().displayHistoryRecord(record);
    EXPECT_EQ(view->workspace()->selectedTab(), WorkspaceTab::results);
    // This test reads texts only: the result pages stay hidden, so no page is loaded.
    view->workspace()->setSelectedTab(WorkspaceTab::submission);
    EXPECT_EQ(text(u"resultsDocumentLine"_s), u"文档类型：PDF ｜ 字符数 12840"_s);
    EXPECT_TRUE(text(u"resultsTimeLine"_s).startsWith(u"审核时间："_s));
    EXPECT_EQ(find<ReviewStatusSummary>(u"statusSummary"_s)->title(), u"审核完成"_s);

    // The selected tab survives a new result, and the summary tab shows the summary.
    ReviewResultsView *results = view->workspace()->resultsView();
    results->setSelectedTab(ResultTab::summary);
    ASSERT_NE(results->tabContent(ResultTab::summary), nullptr);
    EXPECT_EQ(results->tabContent(ResultTab::overview), nullptr) << "pages are made when first shown";

    L::current = AppLanguage::english;
    model().reset();
    model().displayHistoryRecord(finishedReview(760000100));
    view->workspace()->setSelectedTab(WorkspaceTab::submission);
    EXPECT_EQ(text(u"resultsDocumentLine"_s), u"Document Type: PDF | Characters: 12840"_s);
    EXPECT_TRUE(text(u"resultsTimeLine"_s).startsWith(u"Review Time: "_s));
    EXPECT_EQ(results->selectedTab(), ResultTab::summary);
    // The status card follows a language change at once.
    EXPECT_EQ(find<ReviewStatusSummary>(u"statusSummary"_s)->title(), u"Review completed"_s);
    L::current = AppLanguage::chinese;
    Settings changed = state->settings();
    changed.provider.chatModel = u"other"_s;
    state->setSettings(changed);
    EXPECT_EQ(find<ReviewStatusSummary>(u"statusSummary"_s)->title(), u"审核完成"_s);
}

// A review read again from the history gets its findings in the seventh segment, located in the
// contract the entry kept; while a review runs, that segment waits for the result.
TEST_F(ScreenTest, theFindingsSegmentListsAStoredReviewsFindingsAgainstItsContract)
{
    HistoryRecord record = finishedReview(760000200);
    const QString header =
        u"| 序号 | 问题类型 | 原文表述 | 风险原因 | 修订建议 | 风险等级 |\n|---|---|---|---|---|---|\n"_s;
    record.reviewResult->outputs.businessAudit =
        header +
        u"| 1 | 付款期限 | 第2.1条“甲方应在验收合格后付款” | 未约定期限 | 写明30日内 | 🔴 高 |\n"
        "| 2 | 交付 | “乙方应于签订后15日内交货” | 未约定交付 | 增加期限 | 🟡 中 |\n"_s;
    record.contractText = u"第一条 标的\n第二条 付款\n2.1 甲方应在验收合格后付款。\n"_s;
    // Stored, then opened from the history as a person does: the newest entry is shown at start.
    view.reset();
    models.reset();
    state = start({record});
    ASSERT_TRUE(waitUntil([&] { return state->historyController().records().size() == 1; }));
    build();
    ASSERT_TRUE(waitUntil([&] { return model().status().result() != nullptr; }));
    ReviewResultsView *results = view->workspace()->resultsView();
    auto *segment = find<QAbstractButton>(u"resultTab_6"_s);
    EXPECT_EQ(segment->text(), u"问题清单"_s);
    segment->click();
    EXPECT_EQ(results->selectedTab(), ResultTab::findings);
    ASSERT_NE(results->tabContent(ResultTab::findings), nullptr);
    EXPECT_TRUE(waitUntil([&] { return text(u"findingsHeader"_s) == u"2 项问题 · 1 项已定位 · 1 项未找到"_s; }))
        << text(u"findingsHeader"_s).toStdString();
    EXPECT_EQ(models->findings().rows().first().location.status, QuoteStatus::located);
}
