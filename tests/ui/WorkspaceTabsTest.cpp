/*
 * Tests tabForStatusChange with a table of review status transitions, each naming the status
 * before and after and the tab the workspace should move to, or none. In the rows, every change
 * into loading and every change out of loading selects a tab: results, except loading back to
 * idle, which selects submission. Of the other changes, only idle to success moves to results.
 */
#include "ui/WorkspaceTabs.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(WorkspaceTabs, tabSwitchingTable)
{
    const ReviewResult result;
    const ReviewStatus idle = ReviewStatus::idle();
    const ReviewStatus loading = ReviewStatus::loading(u"a.pdf"_s);
    const ReviewStatus success = ReviewStatus::success(result);
    const ReviewStatus failure = ReviewStatus::failure(ReviewError::missingAPIKey());
    using T = WorkspaceTab;
    struct Row {
        const char *name;
        ReviewStatus from;
        ReviewStatus to;
        // Empty means the current tab is kept.
        std::optional<T> tab;
    };
    const QList<Row> rows{
        {"idle → loading", idle, loading, T::results},         {"success → loading", success, loading, T::results},
        {"failure → loading", failure, loading, T::results},   {"loading → success", loading, success, T::results},
        {"idle → success", idle, success, T::results},         {"success → success", success, success, std::nullopt},
        {"failure → success", failure, success, std::nullopt}, {"loading → failure", loading, failure, T::results},
        {"idle → failure", idle, failure, std::nullopt},       {"success → failure", success, failure, std::nullopt},
        {"loading → idle", loading, idle, T::submission},      {"success → idle", success, idle, std::nullopt},
        {"failure → idle", failure, idle, std::nullopt},
    };
    // The row name is streamed into the failure message so a failing transition can be told apart.
    for (const Row &row : rows)
        EXPECT_EQ(tabForStatusChange(row.from, row.to), row.tab) << row.name;
}
