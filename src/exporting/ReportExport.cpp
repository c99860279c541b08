/*
 * Turns a review result and its located findings into what each export format needs: a default
 * file name and save-dialog filter, a ReportContent of titled sections for the PDF, Word and
 * markdown reports, a ContractAnnotation for the annotated contract, and a TrackedContractRequest
 * for the contract with tracked changes. Every user-facing text goes through L::text at the moment
 * of the call, so the interface language in force then decides it. The findings and amendments
 * tables share the same cell escaping. findingParagraphs feeds both the annotation comments and
 * the tracked-change comments, so a finding reads the same in both.
 */
#include "exporting/ReportExport.h"

#include "core/L.h"
#include "findings/FindingTexts.h"
#include "flowchart/MermaidRepair.h"
#include "workflow/AmendmentsViewModel.h"
#include "workflow/ResultTabs.h"
#include "workflow/StatusTexts.h"

#include <QFileInfo>
#include <QLocale>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ReportExport {

namespace {

// A cell of a markdown table: one line, pipes escaped.
QString cell(QString text)
{
    // Backslashes are doubled before pipes are escaped. In the other order, the backslash just put
    // before a pipe would itself be doubled: "a|b" would become "a\\|b", and the pipe would end
    // the cell again.
    text.replace(u'\\', u"\\\\"_s).replace(u'|', u"\\|"_s);
    // "\r\n" goes first so a Windows line end becomes one space, not two. Any newline left in
    // would end the table row early.
    text.replace(u"\r\n"_s, u" "_s).replace(u'\n', u' ');
    return text.trimmed();
}

// A markdown table: the header row, the rule, and one line per row, every cell escaped.
QString markdownTable(const QStringList &header, const QList<QStringList> &rows)
{
    // The rule row has one "---|" per header title, so three titles give "|---|---|---|". Header
    // titles are joined as given and are not passed through cell.
    QString table = u"| "_s + header.join(u" | "_s) + u" |\n|"_s + QString(u"---|"_s).repeated(header.size()) + u'\n';
    for (const QStringList &row : rows) {
        QStringList escaped;
        for (const QString &text : row)
            escaped.append(cell(text));
        table += u"| "_s + escaped.join(u" | "_s) + u" |\n"_s;
    }
    return table;
}

// A finding as a comment says it: its level, audit and type, then the reason and the suggestion.
QStringList findingParagraphs(const Finding &f)
{
    // The first paragraph is always present, so the list holds one to three entries. Reason and
    // suggestion are added only when non-empty. Callers rely on first() being there.
    QStringList paragraphs = {FindingTexts::level(f.level) + u" · "_s + FindingTexts::stage(f.stage) + u" · "_s +
                              f.type};
    if (!f.reason.isEmpty())
        paragraphs.append(L::text(u"理由："_s, u"Reason: "_s) + f.reason);
    if (!f.suggestion.isEmpty())
        paragraphs.append(L::text(u"建议："_s, u"Suggestion: "_s) + f.suggestion);
    return paragraphs;
}

// The audit's name an amendment keeps, as the interface says it.
QString auditTitle(const QString &audit)
{
    // Each of the three stages' keys is compared with the stored key. A key that matches none is
    // shown as it is stored.
    for (const AuditStage stage : {AuditStage::foundation, AuditStage::business, AuditStage::legal}) {
        if (AmendmentsViewModel::auditKey(stage) == audit)
            return FindingTexts::stage(stage);
    }
    return audit;
}

// Without a contract, a quote's location status has nothing to refer to, so one fixed text stands
// in for it.
QString whereText(const FindingRow &row, bool hasContract)
{
    return hasContract ? FindingTexts::status(row.location.status) : FindingTexts::statusWithoutContract();
}

} // namespace

// Every ExportFormat value, in declaration order.
QList<ExportFormat> formats()
{
    return {ExportFormat::pdf, ExportFormat::docx, ExportFormat::markdown, ExportFormat::annotatedContract,
            ExportFormat::trackedContract};
}

QString formatTitle(ExportFormat format)
{
    switch (format) {
    case ExportFormat::pdf:
        return L::text(u"PDF 报告"_s, u"PDF report"_s);
    case ExportFormat::docx:
        return L::text(u"Word 报告"_s, u"Word report"_s);
    case ExportFormat::markdown:
        return u"Markdown"_s;
    case ExportFormat::annotatedContract:
        return L::text(u"批注版合同"_s, u"Annotated contract"_s);
    case ExportFormat::trackedContract:
        return L::text(u"修订版合同（修订模式）"_s, u"Contract with tracked changes"_s);
    }
    // Reached only by a value outside the enum.
    return {};
}

QString defaultFileName(ExportFormat format, const QString &documentName)
{
    // completeBaseName drops only the last suffix: "采购合同.v2.docx" gives "采购合同.v2". When it comes
    // out empty, the whole name is used; an empty name falls back to "合同"/"Contract".
    QString base = QFileInfo(documentName).completeBaseName();
    if (base.isEmpty())
        base = documentName.isEmpty() ? L::text(u"合同"_s, u"Contract"_s) : documentName;
    switch (format) {
    case ExportFormat::pdf:
        return base + L::text(u" - 审核报告.pdf"_s, u" - Review Report.pdf"_s);
    case ExportFormat::docx:
        return base + L::text(u" - 审核报告.docx"_s, u" - Review Report.docx"_s);
    case ExportFormat::markdown:
        return base + L::text(u" - 审核报告.md"_s, u" - Review Report.md"_s);
    case ExportFormat::annotatedContract:
        return base + L::text(u" - 批注版.docx"_s, u" - Annotated.docx"_s);
    case ExportFormat::trackedContract:
        return base + L::text(u" - 修订版.docx"_s, u" - Tracked Changes.docx"_s);
    }
    // Reached only by a value outside the enum.
    return base;
}

QString fileFilter(ExportFormat format)
{
    switch (format) {
    case ExportFormat::pdf:
        return u"PDF (*.pdf)"_s;
    case ExportFormat::docx:
    case ExportFormat::annotatedContract:
    case ExportFormat::trackedContract:
        return u"Word (*.docx)"_s;
    case ExportFormat::markdown:
        return u"Markdown (*.md)"_s;
    }
    return {};
}

QString findingsTable(const QList<FindingRow> &rows)
{
    // With no rows, a sentence takes the table's place, so the section never shows a table with a
    // header and no lines.
    if (rows.isEmpty())
        return L::text(u"审核结果中没有可列出的问题表格。"_s, u"The audits hold no table of findings to list."_s);
    QList<QStringList> cells;
    for (const FindingRow &row : rows) {
        const Finding &f = row.finding;
        // Seven cells per row, in the order of the seven header titles below. The location column
        // is always shown with its status here.
        cells.append({FindingTexts::level(f.level), FindingTexts::stage(f.stage), f.type, f.quoteCell,
                      whereText(row, true), f.reason, f.suggestion});
    }
    return markdownTable({L::text(u"等级"_s, u"Level"_s), L::text(u"审核"_s, u"Audit"_s), L::text(u"类型"_s, u"Type"_s),
                          L::text(u"原文"_s, u"Quote"_s), L::text(u"原文位置"_s, u"In contract"_s),
                          L::text(u"理由"_s, u"Reason"_s), L::text(u"建议"_s, u"Suggestion"_s)},
                         cells);
}

QString amendmentsTable(const QList<Amendment> &amendments)
{
    QList<QStringList> cells;
    for (const Amendment &amendment : amendments) {
        cells.append({auditTitle(amendment.audit), QString::number(amendment.findingNumber),
                      FindingTexts::amendmentState(amendment.state), amendment.original, amendment.replacement});
    }
    return markdownTable({L::text(u"审核"_s, u"Audit"_s), L::text(u"序号"_s, u"No."_s), L::text(u"状态"_s, u"State"_s),
                          L::text(u"原文"_s, u"Before"_s), L::text(u"修改为"_s, u"After"_s)},
                         cells);
}

// Builds the report in the order of ResultTabs::all(). The findings tab is replaced by the table
// built from `rows`, not by the raw output. The amendments section is appended last, and only when
// there are any.
ReportContent content(const ExportSource &source, const QList<FindingRow> &rows)
{
    const ReviewResult &result = source.result;
    ReportContent report;
    report.lang = L::current == AppLanguage::english ? u"en-US"_s : u"zh-CN"_s;
    // Strips the ".pdf" off the PDF file name, so "采购合同.docx" gives the title "采购合同 - 审核报告".
    report.title = QFileInfo(defaultFileName(ExportFormat::pdf, result.documentName)).completeBaseName();
    report.details = {StatusTexts::documentLine(result.documentKind, result.characterCount),
                      StatusTexts::reviewTimeLine(result.reviewedAt.toDateTime(), QLocale::system())};
    if (result.reviewPosition)
        report.details.append(L::text(u"审核立场："_s, u"Review Stance: "_s) + *result.reviewPosition);
    for (ResultTab tab : ResultTabs::all()) {
        ReportSection section;
        section.heading = ResultTabs::title(tab);
        if (tab == ResultTab::flowchart) {
            const QString answer = ResultTabs::content(tab, result.outputs);
            section.kind = ReportSection::Kind::diagram;
            // The flowchart is written as a diagram. The repaired Mermaid code is used when
            // MermaidRepair returns one; otherwise the answer goes in unchanged.
            section.text = MermaidRepair::repaired(answer).value_or(answer);
        } else if (tab == ResultTab::findings) {
            section.text = findingsTable(rows);
        } else {
            section.text = ResultTabs::content(tab, result.outputs);
        }
        report.sections.append(section);
    }
    // The amendments made for the findings, each as the passage reads and as it should read.
    if (result.amendments && !result.amendments->isEmpty())
        report.sections.append(
            {ReportSection::Kind::markdown, L::text(u"修改"_s, u"Amendments"_s), amendmentsTable(*result.amendments)});
    return report;
}

// The comment date is the review time, unlike the tracked contract, whose date is the time of
// export. `originalDocx` is passed through untouched.
ContractAnnotation annotation(const ExportSource &source, const QList<FindingRow> &rows,
                              const std::optional<QByteArray> &originalDocx)
{
    ContractAnnotation annotation;
    annotation.contractText = source.contractText;
    // The fixed author name and initials shown on every comment.
    annotation.author = u"PactoraReview"_s;
    annotation.initials = u"PR"_s;
    annotation.date = source.result.reviewedAt.toDateTime();
    annotation.title = source.result.documentName;
    annotation.originalDocx = originalDocx;
    annotation.unanchoredHeading =
        L::text(u"合同中未找到原文的问题"_s, u"Findings whose quote is not in the contract"_s);
    for (const FindingRow &row : rows) {
        const Finding &f = row.finding;
        QStringList paragraphs = findingParagraphs(f);
        const std::optional<QuoteLocation> span = row.bestSpan();
        // A finding is anchored only when its best span is non-empty and there is contract text to
        // anchor in. Otherwise it goes to the list at the end.
        if (span && span->length > 0 && !source.contractText.isEmpty()) {
            annotation.comments.append({span->start, span->length, paragraphs});
        } else {
            // The quote is added only to unanchored findings, so the reader of the list still sees
            // the passage that was not found.
            if (!f.quoteCell.isEmpty())
                paragraphs.append(L::text(u"原文："_s, u"Quote: "_s) + f.quoteCell);
            annotation.unanchoredComments.append(paragraphs);
        }
    }
    return annotation;
}

qsizetype acceptedAmendments(const ReviewResult &result)
{
    // A result with no amendments list counts as zero.
    const QList<Amendment> amendments = result.amendments.value_or(QList<Amendment>());
    return std::count_if(amendments.begin(), amendments.end(),
                         [](const Amendment &a) { return a.state == Amendment::State::accepted; });
}

TrackedContractRequest trackedContract(const ExportSource &source, const QList<FindingRow> &rows,
                                       const ExportOptions &options, const std::optional<QByteArray> &originalDocx)
{
    TrackedContractRequest request;
    request.contractText = source.contractText;
    request.author = u"PactoraReview"_s;
    request.initials = u"PR"_s;
    // Revisions are dated when they are made, which is now.
    request.date = QDateTime::currentDateTimeUtc();
    request.title = source.result.documentName;
    request.originalDocx = originalDocx;
    request.refusedHeading =
        L::text(u"未能以修订形式写入的修改"_s, u"Amendments that could not be written as tracked changes"_s);
    // One text per kind of refusal. The writer shows it under refusedHeading beside each amendment
    // it could not write.
    request.refusalTexts = {
        {TrackedRefusal::passageMoved,
         L::text(u"未写入：合同中已找不到这段原文。"_s, u"Not written: the passage is no longer in the contract."_s)},
        {TrackedRefusal::overlapsAnother, L::text(u"未写入：这段原文与另一条已写入的修改重叠。"_s,
                                                  u"Not written: the passage overlaps another amendment."_s)},
        {TrackedRefusal::trackedChange,
         L::text(u"未写入：这段原文跨越或位于已有的修订中。"_s,
                 u"Not written: the passage crosses or lies in an existing tracked change."_s)},
        {TrackedRefusal::field, L::text(u"未写入：这段原文包含域（如交叉引用）。"_s,
                                        u"Not written: the passage holds a field (such as a cross-reference)."_s)},
        {TrackedRefusal::tableCell,
         L::text(u"未写入：这段原文跨越表格单元格。"_s, u"Not written: the passage crosses table cells."_s)},
        {TrackedRefusal::contentControl, L::text(u"未写入：这段原文跨越或位于内容控件中。"_s,
                                                 u"Not written: the passage crosses or lies in a content control."_s)},
        {TrackedRefusal::layout,
         L::text(u"未写入：这项修改会删除分段、制表符或换行。"_s,
                 u"Not written: the change would remove a paragraph break, a tab or a line break."_s)},
    };
    // Only accepted amendments become tracked changes; proposed or rejected ones are skipped.
    for (const Amendment &amendment : source.result.amendments.value_or(QList<Amendment>())) {
        if (amendment.state != Amendment::State::accepted)
            continue;
        // The first located finding with the same audit key and number is the one the amendment
        // answers.
        const auto row = std::find_if(rows.begin(), rows.end(), [&amendment](const FindingRow &r) {
            return AmendmentsViewModel::auditKey(r.finding.stage) == amendment.audit &&
                   r.finding.number == amendment.findingNumber;
        });
        // When no located finding matches, a single line such as "<audit title> · 3" stands in.
        // finding.first() below is therefore always there.
        const QStringList finding =
            row != rows.end()
                ? findingParagraphs(row->finding)
                : QStringList{auditTitle(amendment.audit) + u" · "_s + QString::number(amendment.findingNumber)};
        TrackedAmendment tracked;
        tracked.change = {amendment.start, amendment.original, amendment.replacement};
        // The finding becomes a comment on the change only when the user asked for it. The end
        // listing below uses it either way.
        if (options.reasonsAsComments)
            tracked.comment = finding;
        tracked.listing = {finding.first(), L::text(u"原文："_s, u"Before: "_s) + amendment.original,
                           L::text(u"修改为："_s, u"After: "_s) + amendment.replacement};
        request.amendments.append(tracked);
    }
    return request;
}

QString exportedText(const QString &path)
{
    return L::text(u"已导出到 "_s, u"Exported to "_s) + path;
}

QString refusedAmendmentsText(qsizetype count)
{
    // The singular form is used only in English for a count of 1. The text opens with "；"/"; "
    // because it is appended directly after exportedText.
    return L::text(u"；%1 条修改未能以修订形式写入，已列在文末。"_s,
                   count == 1 ? u"; %1 amendment could not be written as a tracked change and is listed at the end."_s
                              : u"; %1 amendments could not be written as tracked changes and are listed at the end."_s)
        .arg(count);
}

} // namespace ReportExport
