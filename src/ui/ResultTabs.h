#pragma once

#include "core/Records.h"
#include "workflow/ReviewViewModel.h"

#include <QList>
#include <QString>

// The six result tabs, in display order; each shows one output of a review, and while a review
// runs, the stage that makes it.
enum class ResultTab { flowchart = 0, overview, foundation, business, legal, summary };

namespace ResultTabs {
QList<ResultTab> all();
QString title(ResultTab tab);
QString symbol(ResultTab tab);
// The output the tab shows.
QString content(ResultTab tab, const ReviewOutputs &outputs);
// The review stage whose answer the tab shows, and back.
ReviewPipeline::Stage stage(ResultTab tab);
ResultTab tabOf(ReviewPipeline::Stage stage);
} // namespace ResultTabs
