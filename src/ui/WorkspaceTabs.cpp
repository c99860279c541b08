/*
 * Gives each workspace tab a title in the interface language and an icon symbol name. It also
 * picks the tab to select when the review status kind changes. Each switch covers every
 * enumerator, so the final returns serve only values outside the enum.
 */
#include "ui/WorkspaceTabs.h"

#include "core/L.h"

using namespace Qt::StringLiterals;

namespace WorkspaceTabs {

QString title(WorkspaceTab tab)
{
    switch (tab) {
    case WorkspaceTab::submission:
        return L::text(u"提交合同"_s, u"Submit Contract"_s);
    case WorkspaceTab::results:
        return L::text(u"审核结果"_s, u"Review Results"_s);
    case WorkspaceTab::conversation:
        return L::text(u"合同对话"_s, u"Contract Q&A"_s);
    }
    return {};
}

QString symbol(WorkspaceTab tab)
{
    switch (tab) {
    case WorkspaceTab::submission:
        return u"tray.and.arrow.up"_s;
    case WorkspaceTab::results:
        return u"doc.text.magnifyingglass"_s;
    case WorkspaceTab::conversation:
        return u"bubble.left.and.bubble.right"_s;
    }
    return {};
}

} // namespace WorkspaceTabs

// Entering loading always shows results. Success shows results only when it comes from loading or
// idle, and failure only when it comes from loading. Going back to idle from loading returns to
// submission. Any other pair, such as success to success, gives nothing, so the user's current tab
// stays.
std::optional<WorkspaceTab> tabForStatusChange(const ReviewStatus &oldStatus, const ReviewStatus &newStatus)
{
    using Kind = ReviewStatus::Kind;
    const Kind from = oldStatus.kind();
    switch (newStatus.kind()) {
    case Kind::loading:
        return WorkspaceTab::results;
    case Kind::success:
        if (from == Kind::loading || from == Kind::idle)
            return WorkspaceTab::results;
        return std::nullopt;
    case Kind::failure:
        if (from == Kind::loading)
            return WorkspaceTab::results;
        return std::nullopt;
    case Kind::idle:
        if (from == Kind::loading)
            return WorkspaceTab::submission;
        return std::nullopt;
    }
    return std::nullopt;
}
