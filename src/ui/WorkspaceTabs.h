#pragma once

#include "core/ReviewStatus.h"

#include <QString>
#include <optional>

// The workspace's three tabs, in display order.
enum class WorkspaceTab { submission = 0, results = 1, conversation = 2 };

namespace WorkspaceTabs {
QString title(WorkspaceTab tab);
QString symbol(WorkspaceTab tab);
} // namespace WorkspaceTabs

// The tab the workspace selects when the review status changes from one value to another, or
// nothing when the tab stays.
std::optional<WorkspaceTab> tabForStatusChange(const ReviewStatus &oldStatus, const ReviewStatus &newStatus);
