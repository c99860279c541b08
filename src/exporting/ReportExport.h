#pragma once

#include "core/Records.h"
#include "findings/LocatedFindings.h"
#include "reporting/ContractAnnotator.h"
#include "reporting/ReportContent.h"
#include "reporting/TrackedContract.h"

#include <QList>
#include <QString>

#include <optional>

// The things a finished review exports to.
enum class ExportFormat { pdf, docx, markdown, annotatedContract, trackedContract };

// What the user chose in the save dialog beyond the path.
struct ExportOptions {
    // The contract with tracked changes: each amendment's finding, its reason and suggestion, as
    // a comment on the change.
    bool reasonsAsComments = true;
};

// What is exported: the result shown (which keeps the stance, the requirements and the file the
// contract was read from) and the contract it was made from.
struct ExportSource {
    ReviewResult result;
    QString contractText;
};

// The plain decisions of exporting, in the interface language of the moment; no window needed.
namespace ReportExport {
QList<ExportFormat> formats();
// The menu entry: "PDF 报告", "Word 报告", "Markdown", "批注版合同", "修订版合同（修订模式）".
QString formatTitle(ExportFormat format);
// "采购合同 - 审核报告.pdf"; the annotated contract "采购合同 - 批注版.docx".
QString defaultFileName(ExportFormat format, const QString &documentName);
// The save dialog's filter for the format.
QString fileFilter(ExportFormat format);
// The title block and the seven sections in the order of the result segments (the flowchart as
// the code that is drawn, the findings as a table), then the amendments when there are any.
ReportContent content(const ExportSource &source, const QList<FindingRow> &rows);
// The findings as a markdown table: level, audit, type, quote, where it is, reason, suggestion.
QString findingsTable(const QList<FindingRow> &rows);
// The amendments as a markdown table: audit, number, state, the passage before and after.
QString amendmentsTable(const QList<Amendment> &amendments);
// The annotated contract: one comment per finding found in the contract (exactly or nearly),
// anchored on its best quote; the rest listed at the end. `originalDocx` as given.
ContractAnnotation annotation(const ExportSource &source, const QList<FindingRow> &rows,
                              const std::optional<QByteArray> &originalDocx);
// The contract with every accepted amendment as a tracked change, the finding it answers as a
// comment on it when asked, and those that cannot be written listed at the end with why.
// `originalDocx` as given.
TrackedContractRequest trackedContract(const ExportSource &source, const QList<FindingRow> &rows,
                                       const ExportOptions &options, const std::optional<QByteArray> &originalDocx);
// The accepted amendments of the result: what the contract with tracked changes is made of.
qsizetype acceptedAmendments(const ReviewResult &result);
// "已导出到 <path>"
QString exportedText(const QString &path);
// After exportedText when amendments could not be written as tracked changes: how many, and where
// they are listed.
QString refusedAmendmentsText(qsizetype count);
} // namespace ReportExport
