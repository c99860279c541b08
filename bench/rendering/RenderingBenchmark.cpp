// bench_rendering: how much the result page costs against the cheapest way to show the same page.
//
// 1. Time: a 30,000-character markdown answer with tables, from setMarkdown to the settled view
//    height, against loading the already rendered HTML (no scripts) into a bare QWebEngineView and
//    reading its height. Goal: at most 1.3 times.
// 2. Memory of one long answer: a process showing it through MarkdownWebView, against a process
//    showing the rendered page in a bare QWebEngineView placed in the same pane at the same settled
//    height; each counts itself and its web engine helper processes (Private_Dirty and PSS; PSS
//    alone swings with what else runs). Goal: at most 1.15 times.
// 3. The finished review (ReviewTabs.h): five markdown answers (30k, 20k, 12k, 6k characters and a
//    risk table) and one Mermaid section in the tabs of one 1200 x 800 window, each tab shown once
//    in turn; total PSS of the process tree (goal: at most 450 MiB), and in the same run the time
//    to show an answer's tab again after its page was put away while hidden, median of five
//    (goal: at most 500 ms), with its first showing for scale and the flowchart's tab beside it.
// 4. The flowchart page's check: from navigation start to the drawn diagram of the sample
//    flowchart, with the page's parse-first step and with mermaid drawing alone. Goal: the check
//    adds less than 10 %.
//
// Run by hand under xvfb-run with QTWEBENGINE_CHROMIUM_FLAGS=--no-sandbox when root:
//   bench_rendering [rounds]      (rounds 0: memory figures only)
//   bench_rendering --diagram [rounds]      (the flowchart check only)
//   bench_rendering --markdown [rounds]     (the long answer's time only)
#include "DiagramPageTiming.h"
#include "ProcessTreeMemory.h"
#include "ReviewTabs.h"
#include "SampleAnswers.h"
#include "rendering/ScrollingColumn.h"

#include "flowchart/MermaidRepair.h"

#include "rendering/BundledScripts.h"
#include "rendering/ContentHeight.h"
#include "rendering/ContentHeightBridge.h"
#include "rendering/MarkdownWebView.h"
#include "rendering/MermaidWebView.h"
#include "rendering/ResultWebPage.h"
#include "rendering/WebPageEnvironment.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QScrollArea>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

constexpr int answerCharacters = 30000;
const QString navigationTimings = QStringLiteral(
    "(() => { const n = performance.getEntriesByType('navigation')[0]; return JSON.stringify({fetchStart: "
    "n.fetchStart, response: n.responseEnd, domInteractive: n.domInteractive, load: n.loadEventEnd}); })()");
constexpr QSize viewSize(860, 700);

// Page timings here are finer than the diagram benchmark's: the condition is checked every 2 ms.
QVariant pageValue(QWebEnginePage *page, const QString &script)
{
    return DiagramPageTiming::evaluate(page, script, 2);
}

using DiagramPageTiming::median;

bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 120000)
{
    return DiagramPageTiming::waitUntil(condition, timeoutMs, 2);
}

// The markdown view inside a scrolling pane, as the results view holds it.
struct ResultPane {
    QScrollArea area;
    MarkdownWebView *view;

    explicit ResultPane(WebPageEnvironment &environment)
        : view(new MarkdownWebView(environment))
    {
        setScrollingColumn(area, view);
        area.resize(viewSize);
    }
};

// Time from setMarkdown until the view has taken the final height; the view is already shown
// and showing a short answer, as when the user switches result tabs.
double timeMarkdownView(ResultPane &pane, const QString &markdown, int finalHeight)
{
    pane.view->setMarkdown(u"加载中"_s);
    waitUntil([&] { return pane.view->heightConstraint() == 160; });
    QElapsedTimer timer;
    double loadedAt = -1;
    auto connection =
        QObject::connect(pane.view, &LazyWebView::pageLoaded, [&] { loadedAt = timer.nsecsElapsed() / 1e6; });
    // When the page's height message reached the application: what comes after it is the view
    // taking the height (and laying itself out), not the page.
    double reportedAt = -1;
    auto report = QObject::connect(
        pane.view->page()->findChild<PageMessageBridge *>(), &PageMessageBridge::received, [&](const QVariant &body) {
            const std::optional<double> height = ContentHeight::positiveNumber(body);
            if (reportedAt < 0 && height &&
                ContentHeight::viewHeight(*height, ContentHeight::markdownMinimum) == finalHeight)
                reportedAt = timer.nsecsElapsed() / 1e6;
        });
    timer.start();
    pane.view->setMarkdown(markdown);
    waitUntil([&] { return pane.view->heightConstraint() == finalHeight; });
    const double elapsed = timer.nsecsElapsed() / 1e6;
    QObject::disconnect(connection);
    QObject::disconnect(report);
    if (qEnvironmentVariableIsSet("PACTORA_BENCH_DETAIL"))
        std::printf("  view %.1f ms (height reported at %.1f ms, load finished at %.1f ms), page timings %s\n", elapsed,
                    reportedAt, loadedAt, qPrintable(pageValue(pane.view->page(), navigationTimings).toString()));
    return elapsed;
}

// Time from setHtml of the rendered page until its height has been read back.
double timeBareView(QWebEngineView &view, const QString &html)
{
    view.setHtml(u"<p>加载中</p>"_s);
    bool loaded = false;
    auto connection = QObject::connect(view.page(), &QWebEnginePage::loadFinished, [&loaded] { loaded = true; });
    waitUntil([&] { return loaded; });
    loaded = false;
    QElapsedTimer timer;
    timer.start();
    view.setHtml(html);
    waitUntil([&] { return loaded; });
    const int height = pageValue(view.page(), u"document.documentElement.scrollHeight"_s).toInt();
    const double elapsed = timer.nsecsElapsed() / 1e6;
    QObject::disconnect(connection);
    if (height <= 0)
        std::fprintf(stderr, "bare view reported no height\n");
    return elapsed;
}

QString generatedFolder()
{
    return QStringLiteral(PACTORA_BENCH_GENERATED);
}

// Child process: show one page, let it settle, print its settled height, then the memory of the
// process tree. The bare view stands in the same pane at the height given.
int showOnePage(const QString &mode, int bareHeight)
{
    WebPageEnvironment environment(BundledScripts::defaultDirectory());
    ResultPane pane(environment);
    int height = 0;
    if (mode == u"app"_s) {
        pane.view->setMarkdown(SampleAnswers::longAnswer(answerCharacters));
        pane.area.show();
        waitUntil([&] { return pane.view->heightConstraint().value_or(0) > 1000; });
        QTest::qWait(1000);
        height = pane.view->heightConstraint().value_or(0);
    } else {
        QFile file(generatedFolder() + u"/rendered-answer.html"_s);
        if (!file.open(QIODevice::ReadOnly))
            return 2;
        auto *bare = new QWebEngineView;
        bare->setFixedHeight(bareHeight);
        pane.view->parentWidget()->layout()->replaceWidget(pane.view, bare);
        delete pane.view;
        bool loaded = false;
        QObject::connect(bare->page(), &QWebEnginePage::loadFinished, [&loaded] { loaded = true; });
        bare->setHtml(QString::fromUtf8(file.readAll()));
        pane.area.show();
        waitUntil([&] { return loaded; });
        height = bare->height();
    }
    QTest::qWait(3000);
    std::printf("%d\n", height);
    printMemory(memoryOfTree(QCoreApplication::applicationPid()));
    return 0;
}

struct ChildResult {
    QList<QByteArray> firstLine;
    TreeMemory memory;
};

ChildResult runChild(const QStringList &arguments)
{
    QProcess child;
    child.setProcessChannelMode(qEnvironmentVariableIsSet("PACTORA_BENCH_DETAIL") ? QProcess::ForwardedErrorChannel
                                                                                  : QProcess::SeparateChannels);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    if (!child.waitForFinished(300000) || child.exitCode() != 0) {
        std::fprintf(stderr, "child %s failed: %s\n", qPrintable(arguments.join(u' ')),
                     child.readAllStandardError().constData());
        return {};
    }
    const QList<QByteArray> lines = child.readAllStandardOutput().trimmed().split('\n');
    if (lines.size() < 2)
        return {};
    const QList<QByteArray> fields = lines.last().split(' ');
    ChildResult result;
    result.firstLine = lines.at(lines.size() - 2).split(' ');
    result.memory = {fields.value(0).toLongLong(), fields.value(1).toLongLong(), fields.value(2).toLongLong(),
                     fields.value(3).toInt()};
    return result;
}

double ratio(qint64 a, qint64 b)
{
    return b > 0 ? double(a) / double(b) : 0.0;
}

// The first figure: the long answer through the pane's MarkdownWebView against its rendered HTML in
// the bare view, in turn, rounds times each; prints the medians and their ratio and leaves both
// windows hidden. False when the rendered page could not be written for the memory children.
bool timeLongAnswer(ResultPane &pane, QWebEngineView &bare, int rounds)
{
    const QString markdown = SampleAnswers::longAnswer(answerCharacters);
    std::printf("answer: %lld characters\n", static_cast<long long>(markdown.size()));

    pane.view->setMarkdown(markdown);
    pane.area.show();
    // Warm-up: learn the settled height and take the rendered page for the baseline.
    waitUntil([&] { return pane.view->heightConstraint().value_or(0) > 1000; });
    QTest::qWait(1000);
    const int finalHeight = pane.view->heightConstraint().value_or(0);
    const QString rendered =
        u"<!DOCTYPE html>\n"_s +
        pageValue(pane.view->page(),
                  u"(() => { const c = document.documentElement.cloneNode(true);"
                  u" c.querySelectorAll('script').forEach(s => s.remove()); return c.outerHTML; })()"_s)
            .toString();
    QDir().mkpath(generatedFolder());
    QFile out(generatedFolder() + u"/rendered-answer.html"_s);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.write(rendered.toUtf8());
    out.close();
    std::printf("settled height: %d px, rendered page: %lld characters\n", finalHeight,
                static_cast<long long>(rendered.size()));

    bare.resize(viewSize);
    bare.show();
    timeBareView(bare, rendered);

    // Only the window being measured is on screen, so neither pays for painting the other.
    std::vector<double> viewTimes;
    std::vector<double> bareTimes;
    for (int round = 0; round < rounds; ++round) {
        bare.hide();
        pane.area.show();
        viewTimes.push_back(timeMarkdownView(pane, markdown, finalHeight));
        pane.area.hide();
        bare.show();
        bareTimes.push_back(timeBareView(bare, rendered));
    }
    const double viewMedian = rounds > 0 ? median(viewTimes) : 0;
    const double bareMedian = rounds > 0 ? median(bareTimes) : 1;
    if (rounds > 0)
        std::printf(
            "time to settled height (median of %d): MarkdownWebView %.1f ms, bare QWebEngineView %.1f ms, ratio "
            "%.2f (goal <= 1.3)\n",
            rounds, viewMedian, bareMedian, viewMedian / bareMedian);

    pane.area.hide();
    bare.hide();
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    WebPageEnvironment::registerPageScheme();
    const QStringList arguments = app.arguments();
    if (arguments.size() >= 3 && arguments.at(1) == u"--show"_s)
        return showOnePage(arguments.at(2), arguments.value(3).toInt());
    if (arguments.size() >= 2 && arguments.at(1) == u"--review"_s)
        return showReviewTabs();
    if (arguments.size() >= 2 && arguments.at(1) == u"--diagram"_s) {
        WebPageEnvironment environment(BundledScripts::defaultDirectory());
        DiagramPageTiming::timeCheck(environment,
                                     MermaidRepair::repaired(SampleAnswers::flowchart()).value_or(QString()),
                                     std::max(1, arguments.value(2, u"15"_s).toInt()));
        return 0;
    }
    WebPageEnvironment environment(BundledScripts::defaultDirectory());
    // Both stay open, hidden, while the diagram is timed in the same environment.
    ResultPane pane(environment);
    QWebEngineView bare;
    if (arguments.size() >= 2 && arguments.at(1) == u"--markdown"_s)
        return timeLongAnswer(pane, bare, std::max(1, arguments.value(2, u"7"_s).toInt())) ? 0 : 2;
    const int rounds = arguments.size() >= 2 ? std::max(0, arguments.at(1).toInt()) : 7;
    if (!timeLongAnswer(pane, bare, rounds))
        return 2;

    if (rounds > 0) {
        DiagramPageTiming::timeCheck(
            environment, MermaidRepair::repaired(SampleAnswers::flowchart()).value_or(QString()), std::max(rounds, 9));
    }

    const ChildResult single = runChild({u"--show"_s, u"app"_s});
    const ChildResult bareChild =
        runChild({u"--show"_s, u"bare"_s, QString::fromLatin1(single.firstLine.value(0, "800"))});
    std::printf("one long answer, process tree at the same settled height (%s px): MarkdownWebView Private_Dirty %lld "
                "KiB / PSS %lld KiB, bare QWebEngineView Private_Dirty %lld KiB / PSS %lld KiB\n",
                single.firstLine.value(0).constData(), static_cast<long long>(single.memory.privateDirtyKiB),
                static_cast<long long>(single.memory.pssKiB), static_cast<long long>(bareChild.memory.privateDirtyKiB),
                static_cast<long long>(bareChild.memory.pssKiB));
    std::printf("memory ratio: Private_Dirty %.2f, PSS %.2f (goal <= 1.15)\n",
                ratio(single.memory.privateDirtyKiB, bareChild.memory.privateDirtyKiB),
                ratio(single.memory.pssKiB, bareChild.memory.pssKiB));

    const ChildResult review = runChild({u"--review"_s});
    const QList<QByteArray> &shown = review.firstLine;
    const double again = shown.value(0).toDouble();
    const double first = shown.value(1).toDouble();
    std::printf("six result views, each shown once: process tree PSS %.1f MiB (goal <= 450), Private_Dirty %.1f MiB, "
                "RSS %.1f MiB, %d processes\n",
                review.memory.pssKiB / 1024.0, review.memory.privateDirtyKiB / 1024.0, review.memory.rssKiB / 1024.0,
                review.memory.processes);
    std::printf("a tab shown again after its page was put away (median of 5): %.1f ms (goal <= 500), its first "
                "showing %.1f ms, ratio %.2f; the flowchart tab %s ms, first showing %s ms; pages put away before "
                "every round: %s\n",
                again, first, first > 0 ? again / first : 0.0, shown.value(3).constData(), shown.value(4).constData(),
                shown.value(2) == "1" ? "yes" : "no");
    return 0;
}
