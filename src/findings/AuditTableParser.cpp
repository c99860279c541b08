#include "findings/AuditTableParser.h"

#include "findings/AuditColumns.h"
#include "findings/MarkdownTableText.h"
#include "findings/QuoteText.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

// Expressions are per thread: QRegularExpression is only reentrant, and findings are read and
// located on worker threads as well as the UI thread.
using AuditColumns::Role;

namespace AuditTableParser {

namespace {

QString cellFor(const QStringList &cells, const QList<Role> &roles, Role role)
{
    const qsizetype column = roles.indexOf(role);
    return column >= 0 && column < cells.size() ? MarkdownTableText::plainCellText(cells[column]) : QString();
}

std::optional<Finding> findingOfRow(AuditStage stage, const QStringList &cells, const QList<Role> &roles, int ordinal)
{
    Finding finding;
    finding.stage = stage;
    finding.type = cellFor(cells, roles, Role::type);
    finding.quoteCell = cellFor(cells, roles, Role::quote);
    finding.reason = cellFor(cells, roles, Role::reason);
    finding.suggestion = cellFor(cells, roles, Role::suggestion);
    if (finding.type.isEmpty() && finding.quoteCell.isEmpty() && finding.reason.isEmpty() &&
        finding.suggestion.isEmpty())
        return std::nullopt; // an empty row, or one that only holds a number
    finding.quotes = QuoteText::quotesInCell(finding.quoteCell);

    thread_local const QRegularExpression digits(u"\\d+"_s);
    const QRegularExpressionMatch number = digits.match(cellFor(cells, roles, Role::number));
    bool ok = false;
    finding.number = number.hasMatch() ? number.captured().toInt(&ok) : 0;
    if (!ok)
        finding.number = ordinal;

    finding.level = RiskLevels::fromCell(cellFor(cells, roles, Role::level));
    if (roles.contains(Role::status))
        finding.status = RuleStatuses::fromCell(cellFor(cells, roles, Role::status));
    return finding;
}

} // namespace

QList<Finding> parse(AuditStage stage, const QString &markdown)
{
    QList<Finding> findings;
    const QStringList lines = markdown.split(u'\n');
    QList<Role> roles;        // the header in force; empty outside an audit table
    bool interrupted = false; // a blank line or prose came since the last table line
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines[i];
        const std::optional<QStringList> cells = MarkdownTableText::splitRow(line);
        if (!cells) {
            interrupted = true;
            continue;
        }
        if (MarkdownTableText::isDelimiterRow(*cells))
            continue;

        const std::optional<QStringList> next =
            i + 1 < lines.size() ? MarkdownTableText::splitRow(lines[i + 1]) : std::nullopt;
        if (next && MarkdownTableText::isDelimiterRow(*next)) {
            // A header: of an audit table, or of another table whose rows are not findings.
            roles = AuditColumns::rolesOfHeaderRow(*cells);
            interrupted = false;
            ++i;
            continue;
        }
        if (AuditColumns::isRepeatedHeader(*cells)) {
            roles = AuditColumns::rolesOfHeaderRow(*cells);
            interrupted = false;
            continue;
        }
        // After prose or a blank line only a row that starts with a pipe still belongs to the
        // table; a sentence that happens to hold a pipe does not.
        if (roles.isEmpty() || (interrupted && !line.trimmed().startsWith(u'|')))
            continue;
        interrupted = false;
        if (std::optional<Finding> finding = findingOfRow(stage, *cells, roles, int(findings.size()) + 1))
            findings.append(std::move(*finding));
    }
    return findings;
}

QList<Finding> parse(const ReviewOutputs &outputs)
{
    return parse(AuditStage::foundation, outputs.foundationAudit) + parse(AuditStage::business, outputs.businessAudit) +
           parse(AuditStage::legal, outputs.legalAudit);
}

} // namespace AuditTableParser
