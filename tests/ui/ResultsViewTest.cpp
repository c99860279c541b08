#include "UiTestSupport.h"

#include "ui/ReviewResultsView.h"
#include "ui/ReviewStatusSummary.h"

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
