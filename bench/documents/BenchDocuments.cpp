// Times DocumentLoader on a 300-page PDF, a 2 MB DOCX and a 20 MB TXT against a baseline measured
// in the same run (pdftotext, docx2txt, a bare read plus QString::fromUtf8), and measures the peak
// memory that loading adds, each load in a child process of its own.
//
//   python3 bench/documents/generate-inputs.py
//   build/<dir>/bench/documents/bench_documents [generated-folder]

#include "core/ReviewError.h"
#include "documents/DocumentLoader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int rounds = 7;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Timing {
    double ours = 0;
    double baseline = 0;
};

// Median wall times in milliseconds. Ours and the baseline alternate round by round, so a
// change in the load of a shared machine falls on both alike.
Timing compare(const std::function<void()> &ours, const std::function<void()> &baseline)
{
    std::vector<double> oursTimes;
    std::vector<double> baselineTimes;
    for (int i = 0; i < rounds; ++i) {
        for (auto [work, times] : {std::pair{&ours, &oursTimes}, std::pair{&baseline, &baselineTimes}}) {
            QElapsedTimer timer;
            timer.start();
            (*work)();
            times->push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        }
    }
    return {median(oursTimes), median(baselineTimes)};
}

void runTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, arguments);
    if (!process.waitForFinished(-1) || process.exitCode() != 0)
        std::fprintf(stderr, "warning: %s failed\n", qPrintable(program));
}

LoadedDocument loadOrDie(const QString &path)
{
    try {
        return DocumentLoader().loadDocument(path, std::nullopt);
    } catch (const ReviewError &error) {
        std::fprintf(stderr, "loading %s failed: %s\n", qPrintable(path), qPrintable(error.errorDescription()));
        std::exit(1);
    }
}

qint64 statusKilobytes(const char *field)
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// Child mode: resets the peak, loads once, prints the peak resident memory the load added (KiB).
int measureMemory(const QString &path)
{
    QFile clear(u"/proc/self/clear_refs"_s);
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5"); // resets VmHWM to the current resident size
    clear.close();
    const qint64 before = statusKilobytes("VmRSS");
    const LoadedDocument document = loadOrDie(path);
    const qint64 peak = statusKilobytes("VmHWM");
    std::printf("%lld %lld\n", static_cast<long long>(peak - before), static_cast<long long>(document.characterCount));
    return 0;
}

double addedMemoryRatio(const QString &self, const QString &path)
{
    QProcess child;
    child.start(self, {u"--measure-memory"_s, path});
    child.waitForFinished(-1);
    const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
    const double addedBytes = fields.value(0).toDouble() * 1024.0;
    return addedBytes / static_cast<double>(QFileInfo(path).size());
}

void report(const char *kind, const char *baseline, Timing timing, double goal, const char *goalText)
{
    const double ours = timing.ours;
    const double base = timing.baseline;
    const double ratio = ours / base;
    std::printf("%-5s ours %8.1f ms   %-22s %8.1f ms   ratio %5.2f   goal %s %s\n", kind, ours, baseline, base, ratio,
                goalText, ratio <= goal ? "met" : "MISSED");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() == 3 && arguments[1] == u"--measure-memory")
        return measureMemory(arguments[2]);

#ifndef __OPTIMIZE__
    // The Debug test tree builds this benchmark too; there our code runs unoptimised while the
    // tools it is compared with do not, which roughly doubles the DOCX ratio.
    std::printf("warning: built without optimisation: ratios are only meaningful from a Release tree\n");
#endif

    const QString folder = arguments.size() > 1 ? arguments[1] : QString::fromUtf8(PACTORA_BENCH_GENERATED_DIR);
    const QString pdf = folder + u"/contract-300-pages.pdf"_s;
    const QString docx = folder + u"/contract-2mb.docx"_s;
    const QString txt = folder + u"/contract-20mb.txt"_s;
    for (const QString &path : {pdf, docx, txt}) {
        if (!QFileInfo::exists(path)) {
            std::fprintf(stderr, "%s is missing: run bench/documents/generate-inputs.py first\n", qPrintable(path));
            return 1;
        }
    }

    // Warm the page cache and the loader's one-time tables before timing anything.
    for (const QString &path : {pdf, docx, txt})
        loadOrDie(path);

    const LoadedDocument pdfDocument = loadOrDie(pdf);
    const LoadedDocument docxDocument = loadOrDie(docx);
    const LoadedDocument txtDocument = loadOrDie(txt);
    std::printf("inputs: PDF %lld characters, DOCX %lld characters, TXT %lld characters (%lld tokens)\n",
                static_cast<long long>(pdfDocument.characterCount), static_cast<long long>(docxDocument.characterCount),
                static_cast<long long>(txtDocument.characterCount),
                static_cast<long long>(txtDocument.estimatedTokenCount));

    report("PDF", "pdftotext",
           compare([&] { loadOrDie(pdf); },
                   [&] {
                       runTool(u"pdftotext"_s, {pdf, u"-"_s});
                   }),
           1.3, "<= 1.3");
    report("DOCX", "docx2txt",
           compare([&] { loadOrDie(docx); },
                   [&] {
                       runTool(u"docx2txt"_s, {docx, u"-"_s});
                   }),
           0.5, "<= 0.5");
    const auto bareRead = [&] {
        QFile file(txt);
        if (!file.open(QIODevice::ReadOnly))
            return;
        const QString text = QString::fromUtf8(file.readAll());
        if (text.isEmpty())
            std::fprintf(stderr, "warning: empty read\n");
    };
    report("TXT", "read + fromUtf8", compare([&] { loadOrDie(txt); }, bareRead), 4.0, "<= 4");

    const QString self = QCoreApplication::applicationFilePath();
    for (const auto &[kind, path] : {std::pair{"DOCX", docx}, std::pair{"TXT", txt}}) {
        const double ratio = addedMemoryRatio(self, path);
        std::printf("%-5s peak memory added by loading: %5.2f x file size   goal < 6 %s\n", kind, ratio,
                    ratio < 6.0 ? "met" : "MISSED");
    }
    return 0;
}
