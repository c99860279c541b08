#pragma once

#include <QString>

// Which review stage a request belongs to, told from the Chinese prompt it carries, for fakes
// that answer each stage differently. The values follow the stage order of a review.
namespace StagePrompts {

enum Stage { flowchart, overview, foundation, business, legal, summary };

inline Stage stageOf(const QString &prompt)
{
    // The summary carries the audits' answers, so it is recognised first.
    if (prompt.contains(QStringLiteral("为业务部门起草")))
        return summary;
    if (prompt.contains(QStringLiteral("生成 mermaid 格式")))
        return flowchart;
    if (prompt.contains(QStringLiteral("客观总结合同的基本内容")))
        return overview;
    if (prompt.contains(QStringLiteral("业务条款审查要点")))
        return business;
    if (prompt.contains(QStringLiteral("法律条款审查要点")))
        return legal;
    return foundation;
}

} // namespace StagePrompts
