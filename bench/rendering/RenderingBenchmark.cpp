// bench_rendering: how much the result page costs against the cheapest way to show the same page.
//
// 1. Time: a 30,000-character markdown answer with tables, from setMarkdown to the settled view
//    height, against loading the already rendered HTML (no scripts) into a bare QWebEngineView and
//    reading its height. Goal: at most 1.3 times.
// 2. Memory: a process showing one result through MarkdownWebView, against a process showing the
//    rendered page in a bare QWebEngineView; each counts itself and its web engine helper processes
//    (resident and proportional set size). Goal: at most 1.5 times.
//
// Run by hand under xvfb-run with QTWEBENGINE_CHROMIUM_FLAGS=--no-sandbox when root:
//   bench_rendering [rounds]
#include "SampleAnswers.h"

#include "rendering/BundledScripts.h"
#include "rendering/MarkdownWebView.h"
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

using namespace Qt::StringLiterals;

namespace {

constexpr int answerCharacters = 30000;
constexpr QSize viewSize(860, 700);

// Waits in an event loop that sleeps while idle (a busy loop would take a core from the engine)
// and checks the condition every 2 ms.
bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 120000)
{
    if (condition())
        return true;
    QDeadlineTimer deadline(timeoutMs);
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(2);
    bool met = false;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        met = condition();
        if (met || deadline.hasExpired())
            loop.quit();
    });
    poll.start();
    loop.exec();
    return met;
}

QVariant evaluate(QWebEnginePage *page, const QString &script)
{
    auto result = std::make_shared<std::optional<QVariant>>();
    page->runJavaScript(script, [result](const QVariant &value) { *result = value; });
    waitUntil([result] { return result->has_value(); });
    return result->value_or(QVariant());
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The markdown view inside a scrolling pane, as the results view holds it.
struct ResultPane {
    QScrollArea area;
    MarkdownWebView *view;

    explicit ResultPane(WebPageEnvironment &environment)
        : view(new MarkdownWebView(environment))
    {
        auto *column = new QWidget;
        auto *layout = new QVBoxLayout(column);
        layout->addWidget(view);
        layout->addStretch(1);
        area.setWidgetResizable(true);
        area.setWidget(column);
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
    timer.start();
    pane.view->setMarkdown(markdown);
    waitUntil([&] { return pane.view->heightConstraint() == finalHeight; });
    const double elapsed = timer.nsecsElapsed() / 1e6;
    QObject::disconnect(connection);
    if (qEnvironmentVariableIsSet("PACTORA_BENCH_DETAIL"))
        std::printf(
            "  view %.1f ms (load finished at %.1f ms), page timings %s\n", elapsed, loadedAt,
            qPrintable(evaluate(pane.view->page(), u"(() => { const n = performance.getEntriesByType('navigation')[0];"
                                                   u" return JSON.stringify({start: n.startTime, response: "
                                                   u"n.responseEnd, domInteractive: n.domInteractive,"
                                                   u" dcl: n.domContentLoadedEventEnd, load: n.loadEventEnd}); })()"_s)
                           .toString()));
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
    const int height = evaluate(view.page(), u"document.documentElement.scrollHeight"_s).toInt();
    const double elapsed = timer.nsecsElapsed() / 1e6;
    QObject::disconnect(connection);
    if (height <= 0)
        std::fprintf(stderr, "bare view reported no height\n");
    return elapsed;
}

// Resident and proportional set size (KiB) of a process and all its descendants.
std::pair<qint64, qint64> memoryOfTree(qint64 pid)
{
    qint64 rss = 0;
    qint64 pss = 0;
    QFile rollup(u"/proc/%1/smaps_rollup"_s.arg(pid));
    if (rollup.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : rollup.readAll().split('\n')) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            if (fields.size() >= 2 && fields[0] == "Rss:")
                rss += fields[1].toLongLong();
            else if (fields.size() >= 2 && fields[0] == "Pss:")
                pss += fields[1].toLongLong();
        }
    }
    const QStringList tasks = QDir(u"/proc/%1/task"_s.arg(pid)).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &task : tasks) {
        QFile children(u"/proc/%1/task/%2/children"_s.arg(pid).arg(task));
        if (!children.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &child : children.readAll().simplified().split(' ')) {
            if (child.isEmpty())
                continue;
            const auto [childRss, childPss] = memoryOfTree(child.toLongLong());
            rss += childRss;
            pss += childPss;
        }
    }
    return {rss, pss};
}

QString generatedFolder()
{
    return QStringLiteral(PACTORA_BENCH_GENERATED);
}

// Child process: show one page, let it settle, print "rss pss" of the process tree.
int showOnePage(const QString &mode)
{
    WebPageEnvironment environment(BundledScripts::defaultDirectory());
    std::unique_ptr<ResultPane> pane;
    std::unique_ptr<QWebEngineView> bare;
    if (mode == u"app"_s) {
        pane = std::make_unique<ResultPane>(environment);
        pane->view->setMarkdown(SampleAnswers::longAnswer(answerCharacters));
        pane->area.show();
        waitUntil([&] { return pane->view->heightConstraint().value_or(0) > 1000; });
    } else {
        QFile file(generatedFolder() + u"/rendered-answer.html"_s);
        if (!file.open(QIODevice::ReadOnly))
            return 2;
        bare = std::make_unique<QWebEngineView>();
        bare->resize(viewSize);
        bool loaded = false;
        QObject::connect(bare->page(), &QWebEnginePage::loadFinished, [&loaded] { loaded = true; });
        bare->setHtml(QString::fromUtf8(file.readAll()));
        bare->show();
        waitUntil([&] { return loaded; });
    }
    QTest::qWait(3000);
    const auto [rss, pss] = memoryOfTree(QCoreApplication::applicationPid());
    std::printf("%lld %lld\n", static_cast<long long>(rss), static_cast<long long>(pss));
    return 0;
}

std::pair<qint64, qint64> measureChild(const QString &mode)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {u"--show"_s, mode});
    if (!child.waitForFinished(180000) || child.exitCode() != 0) {
        std::fprintf(stderr, "child %s failed: %s\n", qPrintable(mode), child.readAllStandardError().constData());
        return {0, 0};
    }
    const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split('\n').last().split(' ');
    return {fields.value(0).toLongLong(), fields.value(1).toLongLong()};
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    WebPageEnvironment::registerPageScheme();
    const QStringList arguments = app.arguments();
    if (arguments.size() >= 3 && arguments.at(1) == u"--show"_s)
        return showOnePage(arguments.at(2));
    const int rounds = arguments.size() >= 2 ? std::max(1, arguments.at(1).toInt()) : 7;

    const QString markdown = SampleAnswers::longAnswer(answerCharacters);
    std::printf("answer: %lld characters\n", static_cast<long long>(markdown.size()));

    WebPageEnvironment environment(BundledScripts::defaultDirectory());
    ResultPane pane(environment);
    pane.view->setMarkdown(markdown);
    pane.area.show();
    // Warm-up: learn the settled height and take the rendered page for the baseline.
    waitUntil([&] { return pane.view->heightConstraint().value_or(0) > 1000; });
    QTest::qWait(1000);
    const int finalHeight = pane.view->heightConstraint().value_or(0);
    const QString rendered =
        u"<!DOCTYPE html>\n"_s +
        evaluate(pane.view->page(),
                 u"(() => { const c = document.documentElement.cloneNode(true);"
                 u" c.querySelectorAll('script').forEach(s => s.remove()); return c.outerHTML; })()"_s)
            .toString();
    QDir().mkpath(generatedFolder());
    QFile out(generatedFolder() + u"/rendered-answer.html"_s);
    if (!out.open(QIODevice::WriteOnly))
        return 2;
    out.write(rendered.toUtf8());
    out.close();
    std::printf("settled height: %d px, rendered page: %lld characters\n", finalHeight,
                static_cast<long long>(rendered.size()));

    QWebEngineView bare;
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
    const double viewMedian = median(viewTimes);
    const double bareMedian = median(bareTimes);
    std::printf("time to settled height (median of %d): MarkdownWebView %.1f ms, bare QWebEngineView %.1f ms, ratio "
                "%.2f (goal <= 1.3)\n",
                rounds, viewMedian, bareMedian, viewMedian / bareMedian);

    const auto [appRss, appPss] = measureChild(u"app"_s);
    const auto [bareRss, barePss] = measureChild(u"bare"_s);
    std::printf("memory of the process tree: MarkdownWebView RSS %lld KiB / PSS %lld KiB, bare QWebEngineView RSS %lld "
                "KiB / PSS %lld KiB\n",
                static_cast<long long>(appRss), static_cast<long long>(appPss), static_cast<long long>(bareRss),
                static_cast<long long>(barePss));
    if (bareRss > 0 && barePss > 0)
        std::printf("memory ratio: RSS %.2f, PSS %.2f (goal <= 1.5)\n", double(appRss) / double(bareRss),
                    double(appPss) / double(barePss));
    return 0;
}
