// A history of 500 completed reviews (each a 40,000-character contract, seven outputs of 4,000
// characters and two chats of ten messages), generated under bench/generated/history/.
// Prints, against Python's json module on the same file in the same run:
//   1. load time, 2. save time, 3. the worst lateness of a 1 ms UI-thread timer while ten
//   saves run, 4. resident memory with the history loaded (measured in a fresh child process).
#include "core/RecordJson.h"
#include "persistence/HistoryController.h"
#include "persistence/HistoryStore.h"

#include "LatenessProbe.h"
#include "SampleReviews.h"

#include <QCoreApplication>
#include <QCoroSignal>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int reviewCount = 500;
constexpr int runs = 3;

const QString generatedDir = QStringLiteral(PACTORA_BENCH_GENERATED_DIR);

// Contract-like text: mostly Chinese, with ASCII words, digits, punctuation, slashes, quotes and
// line breaks, so that the writer has to escape and encode what real files hold.
QString text(QRandomGenerator &random, int length)
{
    static const QString pieces[] = {
        u"甲方"_s,        u"乙方"_s, u"应当"_s,           u"在"_s,     u"日内"_s,   u"支付"_s,
        u"违约金"_s,      u"合同"_s, u"条款"_s,           u"。"_s,     u"，"_s,     u"第"_s,
        u"条"_s,          u"\n"_s,   u" Party A "_s,      u"shall "_s, u"30/60 "_s, u"\"deposit\" "_s,
        u"2024-01-01 "_s, u"\t"_s,   u"RMB 1,000,000 "_s, u"管辖"_s,   u"争议"_s,   u"解决"_s};
    QString out;
    out.reserve(length + 16);
    while (out.size() < length)
        out += pieces[random.bounded(int(std::size(pieces)))];
    out.truncate(length);
    return out;
}

QList<HistoryRecord> generateHistory()
{
    QRandomGenerator random(20240601);
    QList<HistoryRecord> records;
    records.reserve(reviewCount);
    for (int i = 0; i < reviewCount; ++i) {
        ReviewOutputs outputs{text(random, 4000), text(random, 4000), text(random, 4000), text(random, 4000),
                              text(random, 4000), text(random, 4000), text(random, 4000)};
        ReviewResult result = sampleReviewResult(u"合同-%1.docx"_s.arg(i), DocumentKind::docx, 40000,
                                                 Timestamp{700000000.0 + i * 3600.25}, std::move(outputs));
        for (int s = 0; s < 2; ++s) {
            ConversationSession session{
                QUuid::createUuid(), u"对话%1"_s.arg(s + 1), {}, result.reviewedAt, result.reviewedAt};
            for (int m = 0; m < 10; ++m) {
                const bool user = m % 2 == 0;
                session.messages.append({QUuid::createUuid(), user ? u"user"_s : u"assistant"_s,
                                         text(random, user ? 200 : 1500), user ? QString() : text(random, 1000),
                                         Timestamp{result.reviewedAt.secondsSinceReferenceDate + m}});
            }
            result.conversations.sessions.append(session);
        }
        const QString contract = text(random, 40000);
        records.append(finishedRecord(result, contract, Timestamp{result.reviewedAt.secondsSinceReferenceDate + 60}));
    }
    return records;
}

// CPU seconds of the whole process: robust against other work on a shared machine.
double processCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

struct Timing {
    double wall = 0;
    double cpu = 0;
};

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Python's json module on the same file, one load and one dump(indent=2), timed inside Python.
std::pair<Timing, Timing> pythonRun(const QString &file)
{
    const QString script = uR"(
import json, sys, time
path, out = sys.argv[1], sys.argv[2]
w, c = time.perf_counter(), time.process_time()
with open(path, encoding="utf-8") as f:
    data = json.load(f)
lw, lc = time.perf_counter() - w, time.process_time() - c
w, c = time.perf_counter(), time.process_time()
with open(out, "w", encoding="utf-8") as f:
    json.dump(data, f, indent=2, ensure_ascii=False)
print(lw, lc, time.perf_counter() - w, time.process_time() - c)
)"_s;
    QProcess python;
    python.start(u"python3"_s, {u"-c"_s, script, file, generatedDir + u"/python-dump.json"_s});
    python.waitForFinished(-1);
    const QStringList figures = QString::fromUtf8(python.readAllStandardOutput()).trimmed().split(u' ');
    if (python.exitCode() != 0 || figures.size() != 4) {
        std::fprintf(stderr, "python3 failed: %s\n", python.readAllStandardError().constData());
        return {};
    }
    return {{figures[0].toDouble(), figures[1].toDouble()}, {figures[2].toDouble(), figures[3].toDouble()}};
}

qint64 statusValueKiB(const QByteArray &field)
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// The load the controller schedules itself, as in the application (a second, explicit load would
// replace the list and free the first one on the UI thread).
void waitForFirstLoad(HistoryController &controller)
{
    auto changed = qCoro(&controller, &HistoryController::recordsChanged);
    QCoro::waitFor(changed);
}

// Child mode: load the history through the controller and report resident memory.
int measureMemory()
{
    const qint64 before = statusValueKiB("VmRSS:");
    HistoryController controller(std::make_unique<HistoryStore>(generatedDir + u"/history.json"_s));
    waitForFirstLoad(controller);
    const qint64 after = statusValueKiB("VmRSS:");
    std::printf("%lld %lld %lld %lld\n", static_cast<long long>(before), static_cast<long long>(after),
                static_cast<long long>(statusValueKiB("VmHWM:")), static_cast<long long>(controller.records().size()));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QDir().mkpath(generatedDir);
    // The store prepares the application folder on load: keep it inside the generated folder.
    qputenv("XDG_DATA_HOME", (generatedDir + u"/xdg"_s).toUtf8());
    if (app.arguments().contains(u"--measure-memory"_s))
        return measureMemory();

    const QString file = generatedDir + u"/history.json"_s;
    std::printf("generating %d completed reviews...\n", reviewCount);
    const QList<HistoryRecord> records = generateHistory();
    HistoryStore store(file);
    if (const std::optional<QString> error = QCoro::waitFor(store.save(records))) {
        std::fprintf(stderr, "save failed: %s\n", qPrintable(*error));
        return 1;
    }
    const double fileMiB = QFileInfo(file).size() / 1048576.0;
    std::printf("history.json: %.1f MiB\n\n", fileMiB);

    // 1 and 2: load and save through the store (worker thread included), median of the runs,
    // each run followed by Python's, so both see the same load of the machine.
    QList<double> loadWall, loadCpu, saveWall, saveCpu, pyLoadWall, pyLoadCpu, pyDumpWall, pyDumpCpu;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        double cpu = processCpuSeconds();
        const auto loaded = QCoro::waitFor(store.load());
        loadWall.append(timer.nsecsElapsed() / 1e9);
        loadCpu.append(processCpuSeconds() - cpu);
        if (!loaded || loaded->size() != reviewCount) {
            std::fprintf(stderr, "load failed\n");
            return 1;
        }
        timer.restart();
        cpu = processCpuSeconds();
        QCoro::waitFor(store.save(*loaded));
        saveWall.append(timer.nsecsElapsed() / 1e9);
        saveCpu.append(processCpuSeconds() - cpu);
        const auto [pyLoad, pyDump] = pythonRun(file);
        pyLoadWall.append(pyLoad.wall);
        pyLoadCpu.append(pyLoad.cpu);
        pyDumpWall.append(pyDump.wall);
        pyDumpCpu.append(pyDump.cpu);
    }
    std::printf("%-28s %9s %9s %7s   %9s %9s %7s  goal\n", "", "ours s", "python s", "ratio", "ours cpu", "py cpu",
                "ratio");
    const auto row = [](const char *name, double w, double pw, double c, double pc) {
        std::printf("%-28s %9.3f %9.3f %6.2fx   %9.3f %9.3f %6.2fx  <= 1.0x\n", name, w, pw, w / pw, c, pc, c / pc);
    };
    row("1. load", median(loadWall), median(pyLoadWall), median(loadCpu), median(pyLoadCpu));
    row("2. save (indented)", median(saveWall), median(pyDumpWall), median(saveCpu), median(pyDumpCpu));

    // 3: a 1 ms timer on the UI thread while ten changes are saved through the controller.
    {
        HistoryController controller(std::make_unique<HistoryStore>(file));
        waitForFirstLoad(controller);
        LatenessProbe probe;
        std::vector<QCoro::Task<>> updates;
        double longestCall = 0; // UI-thread CPU seconds of one change: list update and hand-over
        probe.start();
        // The same timer with nothing else running: the lateness the machine itself causes.
        QTimer idle;
        idle.setSingleShot(true);
        idle.start(3000);
        QCoro::waitFor(qCoro(&idle, &QTimer::timeout));
        const double idleWorstMs = probe.worstMs();
        probe.reset();
        const double savesStart = probe.elapsedSeconds();
        for (int i = 0; i < 10; ++i) {
            const double callStart = threadCpuSeconds();
            updates.push_back(controller.updateTitle(controller.records()[i].id, u"renamed %1.docx"_s.arg(i)));
            longestCall = std::max(longestCall, threadCpuSeconds() - callStart);
        }
        for (QCoro::Task<> &update : updates)
            QCoro::waitFor(std::move(update));
        probe.stop();
        std::printf("%-28s %9.1f ms during ten saves (%.1f s; the UI thread ran %.1f ms of that gap); "
                    "%.1f ms with nothing running; longest updateTitle call %.2f ms CPU  goal < 16 ms\n",
                    "3. worst UI-thread lateness", probe.worstMs(), probe.elapsedSeconds() - savesStart,
                    probe.worstCpuMs(), idleWorstMs, longestCall * 1e3);
    }

    // 4: resident memory of a fresh process that has loaded the history.
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {u"--measure-memory"_s});
    child.waitForFinished(-1);
    const QList<QByteArray> memory = child.readAllStandardOutput().trimmed().split(' ');
    if (memory.size() == 4) {
        const double rssMiB = memory[1].toLongLong() / 1024.0;
        const double addedMiB = (memory[1].toLongLong() - memory[0].toLongLong()) / 1024.0;
        const double peakMiB = memory[2].toLongLong() / 1024.0;
        std::printf("%-28s %9.1f MiB = %.2fx file (added by the load %.1f MiB = %.2fx; peak %.1f MiB = %.2fx)"
                    "  goal <= 3x\n",
                    "4. resident with history", rssMiB, rssMiB / fileMiB, addedMiB, addedMiB / fileMiB, peakMiB,
                    peakMiB / fileMiB);
    }
    return 0;
}
