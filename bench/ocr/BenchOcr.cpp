// Reads a generated 10-page scanned Chinese contract with TextRecognitionRunner (page rendering
// included: the PDF in, the document out) and with the `tesseract` command on the same page
// images (300 dpi, greyscale, rendered by the same code), page by page as a user would run it,
// with the language the runner settles on (chi_sim). Prints pages per second, the ratio, the
// character accuracy of both against the text the pages were made from, the peak memory of the
// recognising processes together (RSS and PSS, sampled every 100 ms) and the load.
//
//   build/<dir>/bench/ocr/bench_ocr [rounds]
//
// Rounds alternate the runner and the command, so a change in the load of a shared machine falls
// on both alike; medians are printed. The command is also run as the runner runs its helpers (two
// at a time, OMP_THREAD_LIMIT=1), to show where the difference comes from.

#include "support/ScanFixtures.h"

#include "recognition/PageImage.h"
#include "recognition/ScanDetector.h"
#include "recognition/TextRecognitionRunner.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int kPages = 10;
// Memory is sampled this often, in rounds apart from the timed ones: a page takes seconds.
constexpr int kSampleMs = 100;

struct Memory {
    qint64 rssKiB = 0;
    qint64 pssKiB = 0;
};

// One field (kB) of a /proc status-like file.
qint64 field(const QString &path, const QByteArray &name)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : file.readAll().split('\n'))
        if (line.startsWith(name))
            return line.mid(name.size()).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

// RSS and PSS of this process's children with the given command name, summed.
Memory childrenMemory(const QByteArray &command)
{
    Memory total;
    const QByteArray self = QByteArray::number(::getpid());
    for (const QString &entry : QDir(u"/proc"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(u"/proc/"_s + entry + u"/stat"_s);
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const qsizetype open = line.indexOf('(');
        const qsizetype close = line.lastIndexOf(')');
        const QList<QByteArray> rest = line.mid(close + 2).split(' ');
        if (line.mid(open + 1, close - open - 1) != command || rest.value(1) != self)
            continue;
        total.rssKiB += field(u"/proc/"_s + entry + u"/status"_s, "VmRSS:");
        total.pssKiB += field(u"/proc/"_s + entry + u"/smaps_rollup"_s, "Pss:");
    }
    return total;
}

struct Sampler {
    Memory peak;
    void sample(const QByteArray &command)
    {
        const Memory now = childrenMemory(command);
        peak.rssKiB = std::max(peak.rssKiB, now.rssKiB);
        peak.pssKiB = std::max(peak.pssKiB, now.pssKiB);
    }
};

struct Outcome {
    double seconds = 0;
    double cpuSeconds = 0; // user + system, this process's threads and the children it collected
    QString text;
    Memory peak;
};

// CPU seconds (user + system) of this process, or of the children it has collected.
double cpuSecondsOf(int who)
{
    rusage usage{};
    ::getrusage(who, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double cpuSeconds()
{
    return cpuSecondsOf(RUSAGE_SELF) + cpuSecondsOf(RUSAGE_CHILDREN);
}

Outcome runRunner(const QString &pdf, bool sampleMemory)
{
    Outcome outcome;
    QElapsedTimer timer;
    timer.start();
    // The assessment is part of what the user waits for before the offer, not of the reading:
    // timed apart.
    const ScanAssessment assessment = ScanDetector::assess(pdf).value();
    const double assessSeconds = double(timer.nsecsElapsed()) / 1e9;
    timer.restart();
    const double cpuAtStart = cpuSeconds();
    const double ownCpuAtStart = cpuSecondsOf(RUSAGE_SELF);

    TextRecognitionRunner runner(QString::fromUtf8(PACTORA_OCR_HELPER));
    Sampler sampler;
    QTimer sampling;
    QObject::connect(&sampling, &QTimer::timeout, [&] { sampler.sample("pactora-ocr"); });
    if (sampleMemory)
        sampling.start(kSampleMs);
    bool done = false;
    QObject::connect(&runner, &TextRecognitionRunner::finished, [&](const RecognitionResult &result) {
        outcome.text = result.document.text;
        if (!result.failedPages.isEmpty() || !result.lowConfidencePages.isEmpty())
            std::printf("  runner: %lld failed, %lld low-confidence pages\n",
                        static_cast<long long>(result.failedPages.size()),
                        static_cast<long long>(result.lowConfidencePages.size()));
        done = true;
    });
    QObject::connect(&runner, &TextRecognitionRunner::failed, [&](const ReviewError &error) {
        std::printf("  runner failed: %s\n", qPrintable(error.errorDescription()));
        done = true;
    });
    runner.start(pdf, assessment);
    // An event loop that sleeps while nothing happens: processEvents() with a time limit would
    // spin and take a core from the helpers it measures.
    QEventLoop loop;
    QObject::connect(&runner, &TextRecognitionRunner::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    QObject::connect(&runner, &TextRecognitionRunner::failed, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    if (!done)
        loop.exec();
    outcome.seconds = double(timer.nsecsElapsed()) / 1e9;
    outcome.peak = sampler.peak;
    // The helpers the runner let go are collected by the time their pages are in.
    outcome.cpuSeconds = cpuSeconds() - cpuAtStart;
    std::printf("  runner%s: %.1f s, %.1f CPU s, %.1f of them in this process (rendering) "
                "(assessment before it: %.2f s)\n",
                sampleMemory ? " (memory sampled)" : "", outcome.seconds, outcome.cpuSeconds,
                cpuSecondsOf(RUSAGE_SELF) - ownCpuAtStart, assessSeconds);
    return outcome;
}

// The tesseract command on each image, `parallel` at a time, with or without OMP_THREAD_LIMIT=1.
Outcome runCommand(const QStringList &images, const QString &language, int parallel, bool oneThread, bool sampleMemory)
{
    Outcome outcome;
    Sampler sampler;
    QStringList texts(images.size());
    QElapsedTimer timer;
    timer.start();
    const double cpuAtStart = cpuSeconds();
    std::vector<std::unique_ptr<QProcess>> running(images.size());
    std::vector<bool> collected(images.size());
    QElapsedTimer sinceSample;
    sinceSample.start();
    qsizetype next = 0;
    qsizetype finished = 0;
    while (finished < images.size()) {
        qsizetype active = 0;
        for (const auto &process : running)
            active += process && process->state() != QProcess::NotRunning ? 1 : 0;
        while (active < parallel && next < images.size()) {
            auto process = std::make_unique<QProcess>();
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            if (oneThread)
                environment.insert(u"OMP_THREAD_LIMIT"_s, u"1"_s);
            process->setProcessEnvironment(environment);
            process->setStandardErrorFile(QProcess::nullDevice());
            process->start(u"tesseract"_s, {images[next], u"stdout"_s, u"-l"_s, language, u"--dpi"_s,
                                            QString::number(PageImage::kDpi)});
            running[next++] = std::move(process);
            ++active;
        }
        for (qsizetype i = 0; i < images.size(); ++i) {
            QProcess *process = running[i].get();
            if (!process || collected[i])
                continue;
            if (process->state() == QProcess::NotRunning || process->waitForFinished(10)) {
                texts[i] = QString::fromUtf8(process->readAllStandardOutput()).trimmed();
                collected[i] = true;
                ++finished;
            }
        }
        if (sampleMemory && sinceSample.elapsed() >= kSampleMs) {
            sampler.sample("tesseract");
            sinceSample.restart();
        }
    }
    outcome.seconds = double(timer.nsecsElapsed()) / 1e9;
    outcome.cpuSeconds = cpuSeconds() - cpuAtStart;
    outcome.text = texts.join(u"\n\n"_s);
    outcome.peak = sampler.peak;
    return outcome;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

QString loadAverage()
{
    QFile file(u"/proc/loadavg"_s);
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).section(u' ', 0, 2) : QString();
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // progress lines as they come, also into a file
    const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 3;
    // `bench_ocr N runner`: the runner alone, for profiling it.
    const bool runnerOnly = argc > 2 && qstrcmp(argv[2], "runner") == 0;

    const QString folder = QString::fromUtf8(PACTORA_BENCH_GENERATED_DIR) + u"/ocr"_s;
    QDir().mkpath(folder);
    const QString pdf = folder + u"/scanned-contract-10.pdf"_s;
    const QStringList pages = generatedChineseContract(kPages);
    QList<FixturePage> fixture;
    for (const QString &page : pages)
        fixture.append({page});
    if (!writeContractPdf(pdf, fixture)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(pdf));
        return 1;
    }
    const QString expected = pages.join(u'\n');

    QTemporaryDir imagesFolder;
    QStringList images;
    QElapsedTimer renderTimer;
    renderTimer.start();
    const double renderCpuAtStart = cpuSeconds();
    for (int page = 0; page < kPages; ++page) {
        images << imagesFolder.filePath(u"page-%1.pgm"_s.arg(page + 1));
        if (PageImage::render(pdf, page, images.last()) != PageImage::kDpi)
            return 1;
    }
    std::printf("rendering the %d page images: %.1f s, %.1f CPU s\n", kPages, double(renderTimer.nsecsElapsed()) / 1e9,
                cpuSeconds() - renderCpuAtStart);

    std::printf("bench_ocr: %d scanned A4 pages, %d dpi, %d round(s); load before: %s\n", kPages, PageImage::kDpi,
                rounds, qPrintable(loadAverage()));
    std::vector<double> ours, command, commandPool;
    Outcome lastOurs, lastCommand, lastPool;
    for (int round = 0; round < rounds; ++round) {
        lastOurs = runRunner(pdf, false);
        ours.push_back(lastOurs.seconds);
        if (runnerOnly)
            continue;
        lastCommand = runCommand(images, u"chi_sim"_s, 1, false, false);
        command.push_back(lastCommand.seconds);
        std::printf("  tesseract command, one page after another: %.1f s, %.1f CPU s\n", lastCommand.seconds,
                    lastCommand.cpuSeconds);
        lastPool = runCommand(images, u"chi_sim"_s, 2, true, false);
        commandPool.push_back(lastPool.seconds);
        std::printf("  tesseract command, two at a time, OMP_THREAD_LIMIT=1: %.1f s, %.1f CPU s\n", lastPool.seconds,
                    lastPool.cpuSeconds);
    }
    // Memory in rounds of its own: each sample reads /proc for every process of the machine,
    // which costs several CPU seconds over a run and would weigh on the times.
    const Memory oursPeak = runRunner(pdf, true).peak;
    const Memory commandPeak = runnerOnly ? Memory{} : runCommand(images, u"chi_sim"_s, 1, false, true).peak;

    // The texts, for a look at what either side got wrong.
    for (const auto &[name, text] : {std::pair{u"expected.txt"_s, expected}, std::pair{u"runner.txt"_s, lastOurs.text},
                                     std::pair{u"command.txt"_s, lastCommand.text}}) {
        QFile file(folder + u'/' + name);
        if (file.open(QIODevice::WriteOnly))
            file.write(text.toUtf8());
    }
    if (runnerOnly)
        return 0;
    auto rate = [](double seconds) { return kPages / seconds; };
    auto fold = [](const QString &text) { return text.normalized(QString::NormalizationForm_KC); };
    std::printf("\npages per second (median of %d)\n", rounds);
    std::printf("  runner (render + recognise):     %.3f  (%.2f s per page)\n", rate(median(ours)),
                median(ours) / kPages);
    std::printf("  tesseract command:               %.3f\n", rate(median(command)));
    std::printf("  ratio runner / command:          %.2f  (goal >= 1.6)\n", median(command) / median(ours));
    std::printf("  command two at a time, 1 thread: %.3f  (for scale)\n", rate(median(commandPool)));
    std::printf("character accuracy (as written / full-width forms folded)\n");
    std::printf("  runner:  %.2f %% / %.2f %%\n", characterAccuracy(expected, lastOurs.text) * 100,
                characterAccuracy(fold(expected), fold(lastOurs.text)) * 100);
    std::printf("  command: %.2f %% / %.2f %%\n", characterAccuracy(expected, lastCommand.text) * 100,
                characterAccuracy(fold(expected), fold(lastCommand.text)) * 100);
    std::printf("peak memory of the recognising processes together (RSS / PSS)\n");
    std::printf("  runner's helpers:  %.0f / %.0f MiB  (goal < 500 MiB)\n", oursPeak.rssKiB / 1024.0,
                oursPeak.pssKiB / 1024.0);
    std::printf("  command:           %.0f / %.0f MiB\n", commandPeak.rssKiB / 1024.0, commandPeak.pssKiB / 1024.0);
    std::printf("load after: %s\n", qPrintable(loadAverage()));
    return 0;
}
