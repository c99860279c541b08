// bench_tracked_export: what writing the amendments as tracked changes costs, against writing the
// findings as comments, on the same review in the same run. Run by hand (no display needed):
//   bench_tracked_export [rounds]      (15 by default, at least 5)
//
// The review (ExportSample.h): a 50,000-character contract and 30 findings quoting it. Its
// "user's DOCX" is the contract as a Word document, made once. Each finding found in the contract
// gets an accepted amendment of its passage (a few words changed, some added), so the export
// writes 30 tracked changes, each with its finding as a comment.
//   1. Baseline: the annotated contract of the same review, a copy of the same DOCX
//      (ContractAnnotator, as the export's worker runs it).
//   2. The contract with tracked changes (TrackedContractWriter, as the export's worker runs it).
// Each round runs the two in turn, the order swapped every round; medians, and the median of the
// rounds' ratios. Goal: at most 1.5 times the baseline. It also prints how many requests drafting
// those 30 amendments takes (goal: at most 2).
#include "ExportSample.h"

#include "engine/AmendmentDrafts.h"
#include "exporting/ReportExport.h"
#include "findings/LocatedFindings.h"
#include "reporting/ContractAnnotator.h"
#include "reporting/TrackedContract.h"
#include "workflow/AmendmentsViewModel.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double milliseconds(const std::function<bool()> &work)
{
    QElapsedTimer timer;
    timer.start();
    if (!work())
        return -1;
    return double(timer.nsecsElapsed()) / 1e6;
}

// The passage as a lawyer might amend it: its first number or "应" changed, and words added.
QString amended(const QString &passage, int index)
{
    QString text = passage;
    const qsizetype digit = std::find_if(text.begin(), text.end(), [](QChar c) { return c.isDigit(); }) - text.begin();
    if (digit < text.size())
        text[digit] = QChar(u'0' + (text[digit].digitValue() + 1) % 10);
    const qsizetype middle = text.size() / 2;
    text.insert(middle, index % 2 ? u"（以书面形式）"_s : u"并经双方确认"_s);
    return text;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = std::max(5, app.arguments().value(1, u"15"_s).toInt());

    ExportSource source = ExportSample::source();
    // As the loader gives a contract: a user's DOCX reads back trimmed.
    source.contractText = source.contractText.trimmed();
    const QList<FindingRow> rows = LocatedFindings::rows(source.result.outputs, source.contractText, {});
    QList<Amendment> amendments;
    QList<AmendmentDrafts::Item> drafts;
    for (const FindingRow &row : rows) {
        const std::optional<QuoteLocation> passage = AmendmentsViewModel::passageOf(row, source.contractText);
        if (!passage)
            continue;
        const QString original = source.contractText.sliced(passage->start, passage->length);
        amendments.append({AmendmentsViewModel::auditKey(row.finding.stage), row.finding.number, passage->start,
                           original, amended(original, int(amendments.size())), Amendment::State::accepted});
        drafts.append({int(drafts.size()) + 1, original, row.finding.type, row.finding.reason, row.finding.suggestion});
    }
    source.result.amendments = amendments;

    ContractAnnotation plain;
    plain.contractText = source.contractText;
    const AnnotatedContract userFile = ContractAnnotator::annotate(plain);
    if (userFile.failure != AnnotationFailure::none) {
        std::printf("the contract's DOCX could not be made\n");
        return 1;
    }
    const ContractAnnotation annotation = ReportExport::annotation(source, rows, userFile.docx);
    const TrackedContractRequest tracked = ReportExport::trackedContract(source, rows, {}, userFile.docx);

    // Warm-up, and what each writes.
    const AnnotatedContract comments = ContractAnnotator::annotate(annotation);
    const TrackedContract changes = TrackedContractWriter::write(tracked);
    if (comments.failure != AnnotationFailure::none || changes.failure != AnnotationFailure::none) {
        std::printf("the copies could not be made (annotated: %d, tracked: %d)\n", int(comments.failure),
                    int(changes.failure));
        return 1;
    }
    const auto refused = std::count_if(changes.refusals.begin(), changes.refusals.end(),
                                       [](const std::optional<TrackedRefusal> &r) { return r.has_value(); });
    std::printf("contract %lld characters (its DOCX %lld bytes); %lld findings, %lld amendments accepted, %lld "
                "written as tracked changes; annotated copy %lld bytes, tracked copy %lld bytes\n",
                static_cast<long long>(source.contractText.size()), static_cast<long long>(userFile.docx.size()),
                static_cast<long long>(rows.size()), static_cast<long long>(amendments.size()),
                static_cast<long long>(amendments.size() - refused), static_cast<long long>(comments.docx.size()),
                static_cast<long long>(changes.docx.size()));

    std::vector<double> baseline, measured, ratios;
    for (int round = 0; round < rounds; ++round) {
        double a = 0, b = 0;
        const auto annotate = [&] {
            return (a = milliseconds([&] {
                        return ContractAnnotator::annotate(annotation).failure == AnnotationFailure::none;
                    })) >= 0;
        };
        const auto track = [&] {
            return (b = milliseconds(
                        [&] { return TrackedContractWriter::write(tracked).failure == AnnotationFailure::none; })) >= 0;
        };
        if (round % 2 ? !(track() && annotate()) : !(annotate() && track()))
            return 1;
        baseline.push_back(a);
        measured.push_back(b);
        ratios.push_back(b / a);
    }
    std::printf("annotated contract (median of %d): %.1f ms\n", rounds, median(baseline));
    std::printf("contract with tracked changes (median of %d): %.1f ms, ratio %.2f (goal <= 1.5; median of the "
                "rounds' ratios %.2f)\n",
                rounds, median(measured), median(measured) / median(baseline), median(ratios));
    std::printf("drafting %lld amendments: %lld requests (goal <= 2)\n", static_cast<long long>(drafts.size()),
                static_cast<long long>(AmendmentDrafts::requests(drafts).size()));
    return 0;
}
