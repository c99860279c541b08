#pragma once

#include "core/Records.h"
#include "findings/Finding.h"

#include <QList>
#include <QString>

// Reads the findings out of an audit answer: the rows of its markdown tables whose headers name
// the audit's columns (序号、问题类型、原文表述、风险原因、修订建议、风险等级 or No., Issue Type,
// Original Text, Risk Reason, Amendment Suggestion, Risk Level, and the synonyms models use).
//
// Models do not keep to the asked-for table, so columns are matched by name in any order and
// any number, a table may be cut by blank lines or prose (rows that follow with a leading pipe
// continue it), its header may come again, the delimiter row may be missing or aligned with
// colons, and the outer pipes may be left off. Tables whose header is not an audit's (a
// summary table, say) are skipped. Text without a table gives no findings; nothing throws.
namespace AuditTableParser {

QList<Finding> parse(AuditStage stage, const QString &markdown);

// The findings of the foundation, business and legal audits of a review, in that order.
QList<Finding> parse(const ReviewOutputs &outputs);

} // namespace AuditTableParser
