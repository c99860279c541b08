/*
 * Maps each result tab to its localized title, an icon name, the output text it shows and the
 * review stage behind it. Tab and stage convert by their integer values, so the first six
 * ResultTab enumerators and ReviewPipeline::Stage must keep the same order; findings has no stage,
 * and playbookCheck has no tab.
 */
#include "workflow/ResultTabs.h"

#include "core/L.h"
#include "findings/FindingTexts.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ResultTabs {

QList<ResultTab> all()
{
    // Listed in the enum's order, which is the display order.
    return {ResultTab::flowchart, ResultTab::overview, ResultTab::foundation, ResultTab::business,
            ResultTab::legal,     ResultTab::summary,  ResultTab::findings};
}

QString title(ResultTab tab)
{
    switch (tab) {
    case ResultTab::flowchart:
        return L::text(u"业务流程图"_s, u"Business Flow"_s);
    case ResultTab::overview:
        return L::text(u"合同概要"_s, u"Overview"_s);
    // The audits' tabs bear their audit's name, which the findings of that audit show too.
    case ResultTab::foundation:
        return FindingTexts::stage(AuditStage::foundation);
    case ResultTab::business:
        return FindingTexts::stage(AuditStage::business);
    case ResultTab::legal:
        return FindingTexts::stage(AuditStage::legal);
    case ResultTab::summary:
        return L::text(u"审核概要"_s, u"Summary"_s);
    case ResultTab::findings:
        return L::text(u"问题清单"_s, u"Findings"_s);
    }
    // Reached only for a value outside the enumerators; the empty string keeps every path
    // returning.
    return {};
}

QString symbol(ResultTab tab)
{
    // Each tab maps to a fixed icon name string; a value outside the enumerators gets an empty
    // name.
    switch (tab) {
    case ResultTab::flowchart:
        return u"squares.below.rectangle"_s;
    case ResultTab::overview:
        return u"doc.text"_s;
    case ResultTab::foundation:
        return u"checkmark.seal"_s;
    case ResultTab::business:
        return u"briefcase.fill"_s;
    case ResultTab::legal:
        return u"building.columns"_s;
    case ResultTab::summary:
        return u"person.2.wave.2"_s;
    case ResultTab::findings:
        return u"list.bullet.rectangle"_s;
    }
    return {};
}

QString content(ResultTab tab, const ReviewOutputs &outputs)
{
    switch (tab) {
    case ResultTab::flowchart:
        // The code that drew after a repair round or a regeneration, else the model's own answer.
        return outputs.mermaidFlowchartRepaired.value_or(outputs.mermaidFlowchart);
    case ResultTab::overview:
        return outputs.contractOverview;
    case ResultTab::foundation:
        return outputs.foundationAudit;
    case ResultTab::business:
        return outputs.businessAudit;
    case ResultTab::legal:
        return outputs.legalAudit;
    case ResultTab::summary:
        return outputs.auditSummary;
    case ResultTab::findings:
        // The findings tab has no single output text, so it falls through to the empty string.
        break;
    }
    return {};
}

std::optional<ReviewPipeline::Stage> stage(ResultTab tab)
{
    // Findings, the last enumerator, is excluded first; any other tab casts straight across, e.g.
    // ResultTab::business (value 3) becomes ReviewPipeline::Stage(3).
    if (tab == ResultTab::findings)
        return std::nullopt;
    // The output tabs are in stage order.
    return ReviewPipeline::Stage(int(tab));
}

std::optional<ResultTab> tabOf(ReviewPipeline::Stage stage)
{
    // playbookCheck is tested by name, not by position; every other stage becomes the tab with the
    // same integer value.
    if (stage == ReviewPipeline::Stage::playbookCheck)
        return std::nullopt;
    return ResultTab(int(stage));
}

bool showsWrittenText(ResultTab tab, const StageProgress &progress)
{
    // True only while the stage is running and its written text holds a non-space character:
    // written of "\n  " gives false, "A" gives true. Flowchart and findings never show partial
    // text.
    return tab != ResultTab::flowchart && tab != ResultTab::findings &&
           progress.state == StageProgress::State::running &&
           std::any_of(progress.written.cbegin(), progress.written.cend(), [](QChar c) { return !c.isSpace(); });
}

} // namespace ResultTabs
