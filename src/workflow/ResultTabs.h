#pragma once

#include "core/Records.h"
#include "workflow/ReviewViewModel.h"

#include <QList>
#include <QString>

#include <optional>

// The result tabs, in display order: the six outputs of a review (each, while a review runs, with
// the stage that makes it), then the findings of the three audits located in the contract.
enum class ResultTab { flowchart = 0, overview, foundation, business, legal, summary, findings };

namespace ResultTabs {
QList<ResultTab> all();
QString title(ResultTab tab);
QString symbol(ResultTab tab);
// The output the tab shows; nothing for the findings, which are drawn from the audits.
QString content(ResultTab tab, const ReviewOutputs &outputs);
// The review stage whose answer the tab shows (none for the findings), and back (none for the
// playbook check, which no tab shows on its own yet).
std::optional<ReviewPipeline::Stage> stage(ResultTab tab);
std::optional<ResultTab> tabOf(ReviewPipeline::Stage stage);
// Whether the tab shows its stage's text while it is written: a markdown answer does, once some
// text has come; the flowchart is drawn only when its answer is complete.
bool showsWrittenText(ResultTab tab, const StageProgress &progress);
} // namespace ResultTabs
