#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What an exported report holds, in the order the results screen shows it: a title block, then
// one section per result segment. The sections keep the texts as stored (markdown, and the
// flowchart's Mermaid code); each export format draws them its own way.
struct ReportSection {
    enum class Kind { markdown, diagram };
    Kind kind = Kind::markdown;
    QString heading;
    // The markdown of the section, or the Mermaid code of the diagram.
    QString text;

    friend bool operator==(const ReportSection &, const ReportSection &) = default;
};

struct ReportContent {
    // "zh-CN" or "en-US": the interface language the report was made in.
    QString lang;
    // "<document> - 审核报告"
    QString title;
    // The lines under the title: document kind and size, review time, stance.
    QStringList details;
    QList<ReportSection> sections;

    friend bool operator==(const ReportContent &, const ReportContent &) = default;
};

namespace MarkdownReport {
// The report as one markdown document: the title, the details as a list, each section under a
// second-level heading with its text as stored (the diagram in a mermaid fence).
QString write(const ReportContent &content);
} // namespace MarkdownReport
