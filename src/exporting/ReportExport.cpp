#include "exporting/ReportExport.h"

#include "core/L.h"
#include "findings/FindingTexts.h"
#include "flowchart/MermaidRepair.h"
#include "workflow/AmendmentsViewModel.h"
#include "workflow/ResultTabs.h"
#include "workflow/StatusTexts.h"

#include <QFileInfo>
#include <QLocale>

using namespace Qt::StringLiterals;

namespace ReportExport {

namespace {

// A cell of a markdown table: one line, pipes escaped.
QString cell(QString text)
{
    text.replace(u'\\', u"\\\\"_s).replace(u'|', u"\\|"_s);
    text.replace(u"\r\n"_s, u" "_s).replace(u'\n', u' ');
    return text.trimmed();
}

// A markdown table: the header row, the rule, and one line per row, every cell escaped.
QString markdownTable(const QStringList &header, const QList<QStringList> &rows)
{
    QString table = u"| "_s + header.join(u" | "_s) + u" |\n|"_s + QString(u"---|"_s).repeated(header.size()) + u'\n';
    for (const QStringList &row : rows) {
        QStringList escaped;
        for (const QString &text : row)
            escaped.append(cell(text));
        table += u"| "_s + escaped.join(u" | "_s) + u" |\n"_s;
    }
    return table;
}

QString whereText(const FindingRow &row, bool hasContract)
{
    return hasContract ? FindingTexts::status(row.location.status) : FindingTexts::statusWithoutContract();
}

} // namespace

QList<ExportFormat> formats()
{
    return {ExportFormat::pdf, ExportFormat::docx, ExportFormat::markdown, ExportFormat::annotatedContract};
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
    }
    return {};
}

QString defaultFileName(ExportFormat format, const QString &documentName)
{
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
    }
    return base;
}

QString fileFilter(ExportFormat format)
{
    switch (format) {
    case ExportFormat::pdf:
        return u"PDF (*.pdf)"_s;
    case ExportFormat::docx:
    case ExportFormat::annotatedContract:
        return u"Word (*.docx)"_s;
    case ExportFormat::markdown:
        return u"Markdown (*.md)"_s;
    }
    return {};
}

QString findingsTable(const QList<FindingRow> &rows)
{
    if (rows.isEmpty())
        return L::text(u"审核结果中没有可列出的问题表格。"_s, u"The audits hold no table of findings to list."_s);
    QList<QStringList> cells;
    for (const FindingRow &row : rows) {
        const Finding &f = row.finding;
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
        QString audit = amendment.audit;
        for (const AuditStage stage : {AuditStage::foundation, AuditStage::business, AuditStage::legal}) {
            if (AmendmentsViewModel::auditKey(stage) == amendment.audit)
                audit = FindingTexts::stage(stage);
        }
        cells.append({audit, QString::number(amendment.findingNumber), FindingTexts::amendmentState(amendment.state),
                      amendment.original, amendment.replacement});
    }
    return markdownTable({L::text(u"审核"_s, u"Audit"_s), L::text(u"序号"_s, u"No."_s), L::text(u"状态"_s, u"State"_s),
                          L::text(u"原文"_s, u"Before"_s), L::text(u"修改为"_s, u"After"_s)},
                         cells);
}

ReportContent content(const ExportSource &source, const QList<FindingRow> &rows)
{
    const ReviewResult &result = source.result;
    ReportContent report;
    report.lang = L::current == AppLanguage::english ? u"en-US"_s : u"zh-CN"_s;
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

ContractAnnotation annotation(const ExportSource &source, const QList<FindingRow> &rows,
                              const std::optional<QByteArray> &originalDocx)
{
    ContractAnnotation annotation;
    annotation.contractText = source.contractText;
    annotation.author = u"PactoraReview"_s;
    annotation.initials = u"PR"_s;
    annotation.date = source.result.reviewedAt.toDateTime();
    annotation.title = source.result.documentName;
    annotation.originalDocx = originalDocx;
    annotation.unanchoredHeading =
        L::text(u"合同中未找到原文的问题"_s, u"Findings whose quote is not in the contract"_s);
    for (const FindingRow &row : rows) {
        const Finding &f = row.finding;
        QStringList paragraphs = {FindingTexts::level(f.level) + u" · "_s + FindingTexts::stage(f.stage) + u" · "_s +
                                  f.type};
        if (!f.reason.isEmpty())
            paragraphs.append(L::text(u"理由："_s, u"Reason: "_s) + f.reason);
        if (!f.suggestion.isEmpty())
            paragraphs.append(L::text(u"建议："_s, u"Suggestion: "_s) + f.suggestion);
        const std::optional<QuoteLocation> span = row.bestSpan();
        if (span && span->length > 0 && !source.contractText.isEmpty()) {
            annotation.comments.append({span->start, span->length, paragraphs});
        } else {
            if (!f.quoteCell.isEmpty())
                paragraphs.append(L::text(u"原文："_s, u"Quote: "_s) + f.quoteCell);
            annotation.unanchoredComments.append(paragraphs);
        }
    }
    return annotation;
}

QString exportedText(const QString &path)
{
    return L::text(u"已导出到 "_s, u"Exported to "_s) + path;
}

} // namespace ReportExport
