// bench_export: what exporting a finished review costs, against showing it.
//
// The review (ExportSample.h): a 50,000-character contract, five markdown answers (overview,
// three audits with 30 findings in their tables, summary) and a 40-node flowchart.
//
// 1. Baseline: the six result pages in the tabs of one 1200 x 800 window, held as the results
//    screen holds them (as bench_rendering's ReviewTabs does: MarkdownWebView and
//    MermaidSectionView in scrolling columns), each tab shown once in turn until its page shows
//    its content at its settled height; from creating the views to the last tab drawn, in a new
//    window each round.
// 2. ReportExporter::start(pdf) until finished(): the findings located, the report page drawn
//    and printed, the file written. Goal: at most 1.5 times the baseline.
// 3. The same for Word: the page read back as blocks, the .docx made and written. Goal: at most
//    1.5 times the baseline.
//    Each round runs the three in another order, so that the machine's load falls on each alike;
//    medians. The same exports say where their time goes (StepClock): findings located, page
//    drawn (split by the page's own timings), printed or read back as blocks, the rest.
// 4. The memory an export adds while the window shows the review: PSS of the process tree (this
//    process and the web engine's helpers) sampled every 20 ms on a thread of its own during the
//    export, the peak minus just before (the tree settled); in rounds of their own, so that
//    sampling does not slow the timed ones. Goal: under 150 MiB.
//
// Run by hand under xvfb-run with QTWEBENGINE_CHROMIUM_FLAGS="--no-sandbox --disable-gpu":
//   bench_export [rounds]      (7 by default, at least 5)
// PACTORA_BENCH_DETAIL=1 prints every round.
#include "DiagramPageTiming.h"
#include "ExportSample.h"
#include "ProcessTreeMemory.h"
#include "rendering/ScrollingColumn.h"

#include "exporting/ReportExporter.h"
#include "rendering/BundledScripts.h"
#include "rendering/MarkdownWebView.h"
#include "rendering/MermaidSectionView.h"
#include "rendering/MermaidWebView.h"
#include "rendering/ReportRenderer.h"
#include "rendering/ResultWebPage.h"
#include "rendering/WebPageEnvironment.h"
#include "workflow/ResultTabs.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSize>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int memoryRounds = 3;
constexpr int samplePeriodMs = 20;
constexpr int settleMs = 1000;
constexpr int stepTimeoutMs = 180000;
const QString markdownShown = u"document.querySelectorAll('#content p').length > 0"_s;
const QString diagramShown = u"document.querySelector('#diagram svg') !== null"_s;
// Notes, in the page's time, when a report page sets its status to each value. Every page of the
// profile runs it; only the report page has a status.
const QString statusRecorder = QStringLiteral(
    "(() => { let status; const marks = {}; window.benchReportMarks = marks;"
    "  Object.defineProperty(window, 'reportStatus', { configurable: true, get() { return status; },"
    "    set(value) { status = value; if (value && !(value in marks)) marks[value] = performance.now(); } });"
    "})();");
const QString pageTimings = u"[performance.now(), window.benchReportMarks.working, window.benchReportMarks.ready]"_s;

using DiagramPageTiming::median;

bool printEveryRound()
{
    return qEnvironmentVariableIsSet("PACTORA_BENCH_DETAIL");
}

double msSince(const QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e6;
}

// Lets the event loop run for `ms`: pages finish, hidden ones are put away, the heap is trimmed.
void idle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Whether the view's page shows its content (asked of the page; waitUntil asks every 2 ms, as
// bench_rendering does).
bool pageShows(LazyWebView &view, const QString &shown)
{
    return view.page() && DiagramPageTiming::evaluate(view.page(), shown, 2).toBool();
}

bool waitUntil(const std::function<bool()> &condition)
{
    return DiagramPageTiming::waitUntil(condition, stepTimeoutMs, 2);
}

// The six result tabs of the review in one window, in the order of the results screen.
struct ResultWindow {
    QWidget window;
    QTabWidget *tabs;
    std::vector<LazyWebView *> views;
    std::vector<QString> shown; // per tab, what the page answers true to once it shows its content

    ResultWindow(WebPageEnvironment &environment, const ReviewOutputs &outputs)
        : tabs(new QTabWidget(&window))
    {
        window.resize(1200, 800);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(tabs);
        for (ResultTab tab : ResultTabs::all()) {
            if (tab == ResultTab::findings)
                continue; // drawn from the audits, no page of its own
            const QString content = ResultTabs::content(tab, outputs);
            if (tab == ResultTab::flowchart) {
                auto *section = new MermaidSectionView(environment);
                section->setContent(content);
                addScrollingTab(*tabs, section);
                views.push_back(section->diagramView());
                shown.push_back(diagramShown);
            } else {
                auto *view = new MarkdownWebView(environment);
                view->setMarkdown(content);
                addScrollingTab(*tabs, view);
                views.push_back(view);
                shown.push_back(markdownShown);
            }
        }
        window.show();
    }

    // Shows tab i until its page shows its content at `height`.
    bool showUntilDrawn(int i, int height)
    {
        tabs->setCurrentIndex(i);
        return waitUntil([&] { return views[i]->heightConstraint() == height && pageShows(*views[i], shown[i]); });
    }
};

// First showing of the review: each tab until its page shows its content and its height has not
// changed for a second; those heights are what the timed rounds wait for.
std::vector<int> settledHeights(WebPageEnvironment &environment, const ReviewOutputs &outputs)
{
    ResultWindow review(environment, outputs);
    std::vector<int> heights;
    for (int i = 0; i < int(review.views.size()); ++i) {
        LazyWebView &view = *review.views[i];
        review.tabs->setCurrentIndex(i);
        waitUntil([&] { return pageShows(view, review.shown[i]); });
        std::optional<int> height = view.heightConstraint();
        QElapsedTimer unchanged;
        unchanged.start();
        waitUntil([&] {
            if (view.heightConstraint() != height) {
                height = view.heightConstraint();
                unchanged.restart();
            }
            return unchanged.elapsed() >= settleMs;
        });
        heights.push_back(height.value_or(0));
    }
    return heights;
}

// Baseline: a new window with the six tabs, each shown once until drawn; milliseconds from
// creating the views to the last tab drawn, or -1 when a tab did not reach its settled height.
double showReview(WebPageEnvironment &environment, const ReviewOutputs &outputs, const std::vector<int> &heights)
{
    QElapsedTimer timer;
    timer.start();
    ResultWindow review(environment, outputs);
    for (int i = 0; i < int(review.views.size()); ++i) {
        if (!review.showUntilDrawn(i, heights[i])) {
            std::fprintf(stderr, "tab %d did not reach its settled height %d px (at %d px)\n", i + 1, heights[i],
                         review.views[i]->heightConstraint().value_or(0));
            return -1;
        }
    }
    return msSince(timer);
}

struct ExportRun {
    bool ok = false;
    double ms = 0;
    qint64 bytes = 0;
    // When the steps ended, in milliseconds from start(); -1 when not seen: the findings located
    // (the report renderer created), the page drawn (ready), printed or read back as blocks. The
    // rest up to finished() is the .docx made (Word) and the file written.
    double locatedAt = -1;
    double drawnAt = -1;
    double outputAt = -1;
    // Within the drawing, from the report page's own clock (statusRecorder): its navigation
    // start (the page created, its renderer ready, its document requested), its status set to
    // 'working' (the document and the three libraries loaded and run, the report's script
    // begins) and to 'ready' (markdown and diagram drawn, fonts in); the renderer sees 'ready' on
    // its next poll, at drawnAt.
    double navigationAt = -1;
    double workingAt = -1;
    double readyAt = -1;
    // Word: the diagram's picture among the blocks (its size as drawn, and the picture's own).
    int imageWidth = 0;
    int imageHeight = 0;
    QSize imagePixels;
    qsizetype imageDataChars = 0;
};

// Notes from outside when the exporter's steps end: it creates its report renderer once the
// findings are located, and the renderer signals when the page is drawn and when it is printed
// or read back.
class StepClock : public QObject
{
public:
    StepClock(ReportExporter &exporter, const QElapsedTimer &timer, ExportRun &run)
        : m_timer(timer)
        , m_run(run)
    {
        exporter.installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::ChildAdded)
            return QObject::eventFilter(watched, event);
        // The child is still being constructed (its workers' watchers are children too): look at
        // it once it is whole, well before its page can be ready.
        const double at = msSince(m_timer);
        QTimer::singleShot(0, this, [this, at, child = QPointer<QObject>(static_cast<QChildEvent *>(event)->child())] {
            auto *renderer = qobject_cast<ReportRenderer *>(child.data());
            if (!renderer)
                return;
            m_run.locatedAt = at;
            connect(renderer, &ReportRenderer::ready, this, [this, renderer] {
                m_run.drawnAt = msSince(m_timer);
                readPageTimings(renderer->findChild<QWebEnginePage *>());
            });
            connect(renderer, &ReportRenderer::pdfReady, this, [this] { m_run.outputAt = msSince(m_timer); });
            connect(renderer, &ReportRenderer::blocksReady, this, [this](const QString &json) {
                m_run.outputAt = msSince(m_timer);
                // Read after the moment is taken: the exporter parses the blocks on its worker.
                noteImage(QJsonDocument::fromJson(json.toUtf8()).object()[u"blocks"_s].toArray());
            });
        });
        return QObject::eventFilter(watched, event);
    }

private:
    // The page's clock starts at its navigation: its time now, read back, places the page's
    // moments on ours (late by the answer's way back only).
    void readPageTimings(QWebEnginePage *page)
    {
        if (!page)
            return;
        page->runJavaScript(pageTimings, [this, self = QPointer<StepClock>(this)](const QVariant &value) {
            const QVariantList times = value.toList();
            if (!self || times.size() != 3 || !times[1].isValid() || !times[2].isValid())
                return;
            m_run.navigationAt = msSince(m_timer) - times[0].toDouble();
            m_run.workingAt = m_run.navigationAt + times[1].toDouble();
            m_run.readyAt = m_run.navigationAt + times[2].toDouble();
        });
    }

    void noteImage(const QJsonArray &blocks)
    {
        for (const QJsonValue &block : blocks) {
            if (block[u"type"_s].toString() != u"image"_s)
                continue;
            m_run.imageWidth = block[u"width"_s].toInt();
            m_run.imageHeight = block[u"height"_s].toInt();
            const QString png = block[u"png"_s].toString();
            m_run.imageDataChars = png.size();
            QByteArray bytes = QByteArray::fromBase64(png.sliced(png.indexOf(u',') + 1).toLatin1());
            QBuffer buffer(&bytes);
            m_run.imagePixels = QImageReader(&buffer).size();
            return;
        }
    }

    const QElapsedTimer &m_timer;
    ExportRun &m_run;
};

// ReportExporter::start until finished(), as the export panel runs it; the file is removed after.
ExportRun exportOnce(WebPageEnvironment &environment, ExportFormat format, const ExportSource &source,
                     const QString &path)
{
    ReportExporter exporter(environment);
    QEventLoop loop;
    ExportRun run;
    QElapsedTimer timer;
    StepClock clock(exporter, timer, run);
    QObject::connect(&exporter, &ReportExporter::finished, &loop, [&] {
        run.ok = true;
        loop.quit();
    });
    QObject::connect(&exporter, &ReportExporter::failed, &loop, [&](const QString &message) {
        std::fprintf(stderr, "export failed: %s\n", qPrintable(message));
        loop.quit();
    });
    QObject::connect(&exporter, &ReportExporter::cancelled, &loop, &QEventLoop::quit);
    QTimer::singleShot(stepTimeoutMs, &loop, &QEventLoop::quit);
    timer.start();
    exporter.start(format, path, source);
    loop.exec();
    run.ms = msSince(timer);
    run.bytes = QFileInfo(path).size();
    QFile::remove(path);
    return run;
}

// The web engine's processes: the trees of this process's children.
qint64 enginePssKiB(qint64 pid)
{
    qint64 total = 0;
    for (const QString &task : QDir(u"/proc/%1/task"_s.arg(pid)).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile children(u"/proc/%1/task/%2/children"_s.arg(pid).arg(task));
        if (children.open(QIODevice::ReadOnly))
            for (const QByteArray &child : children.readAll().simplified().split(' '))
                if (!child.isEmpty())
                    total += memoryOfTree(child.toLongLong()).pssKiB;
    }
    return total;
}

struct MemorySample {
    qint64 treeKiB = 0;
    qint64 engineKiB = 0; // of which the web engine's processes
    int processes = 0;
    double atMs = 0; // from the start of sampling
};

MemorySample sampleMemory()
{
    const qint64 pid = QCoreApplication::applicationPid();
    MemorySample sample;
    sample.engineKiB = enginePssKiB(pid);
    const TreeMemory tree = memoryOfTree(pid);
    sample.treeKiB = tree.pssKiB;
    sample.processes = tree.processes;
    return sample;
}

// Waits until the tree's PSS changes by less than 2 MiB over a second (20 s at most).
MemorySample settledMemory()
{
    MemorySample last = sampleMemory();
    for (int second = 0; second < 20; ++second) {
        idle(1000);
        const MemorySample now = sampleMemory();
        const bool settled = std::abs(now.treeKiB - last.treeKiB) < 2048;
        last = now;
        if (settled)
            break;
    }
    return last;
}

// Samples the memory of the process tree on a thread of its own until stopped; keeps the sample
// with the highest PSS.
class PeakSampler
{
public:
    void start()
    {
        m_stop = false;
        m_samples = 0;
        m_clock.start();
        m_peak = sampleMemory();
        m_thread = std::thread([this] {
            while (!m_stop) {
                std::this_thread::sleep_for(std::chrono::milliseconds(samplePeriodMs));
                keep(sampleMemory());
            }
        });
    }
    // With one more sample taken as the export ends.
    MemorySample stop()
    {
        m_stop = true;
        m_thread.join();
        keep(sampleMemory());
        return m_peak;
    }
    int samples() const { return m_samples; }

private:
    void keep(const MemorySample &sample)
    {
        ++m_samples;
        if (sample.treeKiB > m_peak.treeKiB) {
            m_peak = sample;
            m_peak.atMs = msSince(m_clock);
        }
    }

    QElapsedTimer m_clock;
    std::thread m_thread;
    std::atomic<bool> m_stop = false;
    MemorySample m_peak; // written by the sampling thread only while it runs
    int m_samples = 0;
};

struct MemoryRun {
    MemorySample before;
    MemorySample peak;
    MemorySample after; // once the tree has settled again
    int samples = 0;
    ExportRun exported;
};

double mib(qint64 kib)
{
    return kib / 1024.0;
}

MemoryRun exportMemory(WebPageEnvironment &environment, ExportFormat format, const ExportSource &source,
                       const QString &path)
{
    MemoryRun run;
    run.before = settledMemory();
    PeakSampler sampler;
    sampler.start();
    run.exported = exportOnce(environment, format, source, path);
    run.peak = sampler.stop();
    run.samples = sampler.samples();
    run.after = settledMemory();
    return run;
}

const char *name(ExportFormat format)
{
    return format == ExportFormat::pdf ? "PDF" : "DOCX";
}

// The step an export was in at `atMs` (sampling starts just before the export does).
const char *stepAt(const ExportRun &run, ExportFormat format, double atMs)
{
    if (run.locatedAt < 0 || atMs < run.locatedAt)
        return "locating";
    if (run.drawnAt < 0 || atMs < run.drawnAt)
        return "drawing";
    if (run.outputAt < 0 || atMs < run.outputAt)
        return format == ExportFormat::pdf ? "printing" : "reading blocks";
    return format == ExportFormat::pdf ? "writing" : "making the .docx";
}

struct Spread {
    double median = 0;
    double fastest = 0;
    double slowest = 0;
};

Spread spreadOf(const std::vector<double> &values)
{
    if (values.empty())
        return {};
    return {median(values), *std::min_element(values.begin(), values.end()),
            *std::max_element(values.begin(), values.end())};
}

qsizetype answerLength(const ReviewOutputs &outputs)
{
    qsizetype total = 0;
    for (ResultTab tab : ResultTabs::all())
        total += ResultTabs::content(tab, outputs).size();
    return total;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    WebPageEnvironment::registerPageScheme();
    const int rounds = std::max(5, app.arguments().value(1, u"7"_s).toInt());

    const ExportSource source = ExportSample::source();
    const ReviewOutputs &outputs = source.result.outputs;
    const QList<FindingRow> rows = LocatedFindings::rows(outputs, source.contractText, {});
    const auto exact = std::count_if(rows.begin(), rows.end(),
                                     [](const FindingRow &row) { return row.location.status == QuoteStatus::located; });
    std::printf(
        "review: contract %lld characters; answers %lld characters (overview %lld, audits %lld + %lld + %lld, "
        "summary %lld, flowchart %lld, 40 nodes); %lld findings, %lld located exactly\n",
        static_cast<long long>(source.contractText.size()), static_cast<long long>(answerLength(outputs)),
        static_cast<long long>(outputs.contractOverview.size()), static_cast<long long>(outputs.foundationAudit.size()),
        static_cast<long long>(outputs.businessAudit.size()), static_cast<long long>(outputs.legalAudit.size()),
        static_cast<long long>(outputs.auditSummary.size()), static_cast<long long>(outputs.mermaidFlowchart.size()),
        static_cast<long long>(rows.size()), static_cast<long long>(exact));

    WebPageEnvironment environment(BundledScripts::defaultDirectory());
    QWebEngineScript recorder;
    recorder.setName(u"bench-report-status"_s);
    recorder.setInjectionPoint(QWebEngineScript::DocumentCreation);
    recorder.setWorldId(QWebEngineScript::MainWorld);
    recorder.setSourceCode(statusRecorder);
    environment.profile()->scripts()->insert(recorder);
    QTemporaryDir folder;
    const QString pdfPath = folder.filePath(u"采购合同 - 审核报告.pdf"_s);
    const QString docxPath = folder.filePath(u"采购合同 - 审核报告.docx"_s);
    const auto pathOf = [&](ExportFormat format) { return format == ExportFormat::pdf ? pdfPath : docxPath; };

    // Warm-up: the engine's renderer, the libraries' compiled code, the heights the tabs settle at.
    const std::vector<int> heights = settledHeights(environment, outputs);
    std::printf("settled heights of the six tabs:");
    for (int height : heights)
        std::printf(" %d", height);
    std::printf(" px\n");
    for (ExportFormat format : {ExportFormat::pdf, ExportFormat::docx}) {
        const ExportRun run = exportOnce(environment, format, source, pathOf(format));
        if (!run.ok)
            return 1;
        std::printf("warm-up %s export: %.1f ms, %lld bytes", name(format), run.ms, static_cast<long long>(run.bytes));
        if (run.imageWidth > 0)
            std::printf("; the diagram a %d x %d px picture (painted at %d x %d), %lld characters as a data URL",
                        run.imageWidth, run.imageHeight, run.imagePixels.width(), run.imagePixels.height(),
                        static_cast<long long>(run.imageDataChars));
        std::printf("\n");
    }
    if (showReview(environment, outputs, heights) < 0)
        return 1;

    enum class Step { view, pdf, docx };
    const std::vector<Step> order{Step::view, Step::pdf, Step::docx};
    std::map<Step, std::vector<double>> times;
    std::map<Step, std::vector<ExportRun>> exports;
    std::vector<double> pdfRatios, docxRatios;
    for (int round = 0; round < rounds; ++round) {
        std::map<Step, double> thisRound;
        for (std::size_t k = 0; k < order.size(); ++k) {
            const Step step = order[(k + std::size_t(round)) % order.size()];
            idle(settleMs);
            double ms = -1;
            if (step == Step::view) {
                ms = showReview(environment, outputs, heights);
            } else {
                const ExportFormat format = step == Step::pdf ? ExportFormat::pdf : ExportFormat::docx;
                const ExportRun run = exportOnce(environment, format, source, pathOf(format));
                ms = run.ok ? run.ms : -1;
                exports[step].push_back(run);
            }
            if (ms < 0)
                return 1;
            thisRound[step] = ms;
            times[step].push_back(ms);
        }
        pdfRatios.push_back(thisRound[Step::pdf] / thisRound[Step::view]);
        docxRatios.push_back(thisRound[Step::docx] / thisRound[Step::view]);
        if (printEveryRound())
            std::printf("  round %d: six tabs %.1f ms, PDF %.1f ms, DOCX %.1f ms\n", round + 1, thisRound[Step::view],
                        thisRound[Step::pdf], thisRound[Step::docx]);
    }
    const Spread view = spreadOf(times[Step::view]);
    const Spread pdf = spreadOf(times[Step::pdf]);
    const Spread docx = spreadOf(times[Step::docx]);
    std::printf("showing the six result tabs, each once until drawn (median of %d): %.1f ms (%.1f-%.1f)\n", rounds,
                view.median, view.fastest, view.slowest);
    std::printf("PDF export (median of %d): %.1f ms (%.1f-%.1f), ratio %.2f (goal <= 1.5; median of the rounds' "
                "ratios %.2f)\n",
                rounds, pdf.median, pdf.fastest, pdf.slowest, pdf.median / view.median, median(pdfRatios));
    std::printf("DOCX export (median of %d): %.1f ms (%.1f-%.1f), ratio %.2f (goal <= 1.5; median of the rounds' "
                "ratios %.2f)\n",
                rounds, docx.median, docx.fastest, docx.slowest, docx.median / view.median, median(docxRatios));

    // Where the time goes, in the same exports: each step's median length.
    for (Step step : {Step::pdf, Step::docx}) {
        std::vector<double> located, drawn, output, rest, started, loaded, built, seen;
        for (const ExportRun &run : exports[step]) {
            if (run.locatedAt < 0 || run.drawnAt < 0 || run.outputAt < 0)
                continue;
            located.push_back(run.locatedAt);
            drawn.push_back(run.drawnAt - run.locatedAt);
            output.push_back(run.outputAt - run.drawnAt);
            rest.push_back(run.ms - run.outputAt);
            if (run.navigationAt < 0)
                continue;
            started.push_back(run.navigationAt - run.locatedAt);
            loaded.push_back(run.workingAt - run.navigationAt);
            built.push_back(run.readyAt - run.workingAt);
            seen.push_back(run.drawnAt - run.readyAt);
        }
        if (located.empty()) {
            std::printf("%s export steps: not seen\n", step == Step::pdf ? "PDF" : "DOCX");
            continue;
        }
        std::printf("%s export steps (median of %zu): findings located %.1f ms, report page drawn %.1f ms, %s %.1f ms, "
                    "%s %.1f ms\n",
                    step == Step::pdf ? "PDF" : "DOCX", located.size(), median(located), median(drawn),
                    step == Step::pdf ? "printed" : "blocks read", median(output),
                    step == Step::pdf ? "file written" : ".docx made and file written", median(rest));
        if (!started.empty())
            std::printf("  the page drawn: to its navigation start %.1f ms, the document and the three libraries "
                        "loaded and run %.1f ms, markdown and diagram drawn and fonts in %.1f ms, seen ready (polled "
                        "every 50 ms) %.1f ms later\n",
                        median(started), median(loaded), median(built), median(seen));
    }

    // Memory: exports from a window showing the review (the flowchart's tab, as the results
    // screen opens), every tab drawn once before and the hidden ones put away.
    ResultWindow review(environment, outputs);
    for (int i = 0; i < int(review.views.size()); ++i)
        review.showUntilDrawn(i, heights[i]);
    review.tabs->setCurrentIndex(0);
    waitUntil([&] {
        return std::all_of(review.views.begin() + 1, review.views.end(),
                           [](LazyWebView *view) { return view->isPageDiscarded(); });
    });
    // One export first: the first after the tabs were drawn also hands back what they left.
    exportMemory(environment, ExportFormat::pdf, source, pdfPath);
    std::map<ExportFormat, std::vector<double>> added, engineAdded, after;
    std::map<ExportFormat, QStringList> peakSteps;
    MemoryRun last;
    for (int round = 0; round < memoryRounds; ++round) {
        for (ExportFormat format : round % 2 == 0 ? std::vector{ExportFormat::pdf, ExportFormat::docx}
                                                  : std::vector{ExportFormat::docx, ExportFormat::pdf}) {
            const MemoryRun run = exportMemory(environment, format, source, pathOf(format));
            if (!run.exported.ok)
                return 1;
            const char *peakStep = stepAt(run.exported, format, run.peak.atMs);
            peakSteps[format].append(QString::fromLatin1(peakStep));
            added[format].push_back(mib(run.peak.treeKiB - run.before.treeKiB));
            engineAdded[format].push_back(mib(run.peak.engineKiB - run.before.engineKiB));
            after[format].push_back(mib(run.after.treeKiB - run.before.treeKiB));
            last = run;
            if (printEveryRound())
                std::printf("  %s: before %.1f MiB in %d processes, peak %+.1f MiB in %d processes (web engine "
                            "%+.1f MiB, this process %+.1f MiB) at %.0f ms while %s; %d samples over %.0f ms; after "
                            "%+.1f MiB\n",
                            name(format), mib(run.before.treeKiB), run.before.processes,
                            mib(run.peak.treeKiB - run.before.treeKiB), run.peak.processes,
                            mib(run.peak.engineKiB - run.before.engineKiB),
                            mib((run.peak.treeKiB - run.peak.engineKiB) - (run.before.treeKiB - run.before.engineKiB)),
                            run.peak.atMs, peakStep, run.samples, run.exported.ms,
                            mib(run.after.treeKiB - run.before.treeKiB));
        }
    }
    const Spread pdfMemory = spreadOf(added[ExportFormat::pdf]);
    const Spread docxMemory = spreadOf(added[ExportFormat::docx]);
    std::printf("memory added during an export, peak PSS of the process tree minus before (median of %d, largest): "
                "PDF %.1f MiB (%.1f), DOCX %.1f MiB (%.1f) (goal < 150); of which the web engine's processes PDF "
                "%.1f MiB, DOCX %.1f MiB; before: %.1f MiB in %d processes with the review shown; after the export "
                "settles %+.1f MiB (PDF), %+.1f MiB (DOCX); the peaks while PDF: %s, DOCX: %s\n",
                memoryRounds, pdfMemory.median, pdfMemory.slowest, docxMemory.median, docxMemory.slowest,
                median(engineAdded[ExportFormat::pdf]), median(engineAdded[ExportFormat::docx]),
                mib(last.before.treeKiB), last.before.processes, median(after[ExportFormat::pdf]),
                median(after[ExportFormat::docx]), qPrintable(peakSteps[ExportFormat::pdf].join(u", "_s)),
                qPrintable(peakSteps[ExportFormat::docx].join(u", "_s)));

    std::printf("summary: PDF export %.2fx and DOCX export %.2fx the time to show the review's six tabs (goal <= "
                "1.5x); an export adds %.0f MiB (PDF) and %.0f MiB (DOCX) to the process tree (goal < 150 MiB)\n",
                pdf.median / view.median, docx.median / view.median, pdfMemory.median, docxMemory.median);
    return 0;
}
