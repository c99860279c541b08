// Launch and memory benchmark of the application window, run by hand (see bench/README.md):
//
//   xvfb-run -a bench/launch/bench_launch [runs]
//
// Start-up: the time from starting a process to its window being shown, for the application with
// a 500-review history against a process that shows a bare Qt Widgets window, measured the same
// way in the same run (the parent stamps the start and reads the child's "shown" line).
// Memory: the resident memory of the whole process tree (the web engine renders in processes of
// its own) with a finished review's flowchart shown, against a bare QWebEngineView process that
// shows the same page.
#include "app/PactoraReviewApp.h"
#include "core/RecordJson.h"
#include "persistence/HistoryStore.h"
#include "rendering/BundledScripts.h"
#include "rendering/MermaidPage.h"
#include "rendering/MermaidSectionView.h"
#include "rendering/MermaidWebView.h"
#include "rendering/MermaidZoomSheet.h"
#include "rendering/ResultWebPage.h"
#include "rendering/WebPageEnvironment.h"
#include "results/ReviewResultsView.h"
#include "ui/HistoryShellView.h"
#include "ui/MainView.h"
#include "ui/ReviewWorkspaceView.h"

#include "SampleReviews.h"

#include <QApplication>
#include <QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEngineView>

#include <QWebEnginePage>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

const QString flowchart =
    u"```mermaid\nflowchart TD\n  A[甲方付款] --> B[乙方交付]\n  B --> C{验收}\n  C -->|合格| D[结算]\n  C -->|不合格| E[整改]\n```"_s;

HistoryRecord launchRecord(int i)
{
    const ReviewResult result =
        sampleReviewResult(u"合同 %1.pdf"_s.arg(i), DocumentKind::pdf, 12840, Timestamp{760000000.0 + i},
                           {flowchart, u"## 概要\n" + QString(u"合同条款。"_s).repeated(200), u"基础"_s, u"业务"_s,
                            u"法律"_s, u"细节"_s, u"## 总结\n- 付款条款清楚。"_s});
    return finishedRecord(result, QString(u"第一条 租金。"_s).repeated(500), result.reviewedAt);
}

// Prints "ready" once the page that pageOf() gives (when it has one) shows a drawn diagram, and
// the engine has had a moment to settle.
void reportWhenDiagramDrawn(QObject *context, std::function<QWebEnginePage *()> pageOf)
{
    auto *poll = new QTimer(context);
    QObject::connect(poll, &QTimer::timeout, context, [poll, pageOf] {
        QWebEnginePage *page = pageOf();
        if (!page)
            return;
        page->runJavaScript(u"!!document.querySelector('svg')"_s, [poll](const QVariant &drawn) {
            if (!drawn.toBool() || !poll->isActive())
                return;
            poll->stop();
            QTimer::singleShot(1500, [] {
                std::printf("ready\n");
                std::fflush(stdout);
            });
        });
    });
    poll->start(100);
}

// Writes a history of `count` finished reviews into a home (done by the parent, before timing).
void writeHistory(const QString &home, int count)
{
    QList<HistoryRecord> records;
    for (int i = 0; i < count; ++i)
        records.append(launchRecord(i));
    HistoryStore store(home + u"/data/PactoraReview/history.json"_s);
    QCoro::waitFor(store.save(records));
}

// Child: the application on the home the parent prepared; prints "shown" once its window is on
// screen, then (with showResult) opens the newest review's flowchart and prints "ready" once it
// is drawn.
int runApp(bool showResult)
{
    PactoraReviewApp app;
    app.showWindow();
    QTimer::singleShot(0, &app, [&] {
        std::printf("shown\n");
        std::fflush(stdout);
        if (!showResult)
            QCoreApplication::quit();
    });
    if (showResult) {
        auto *workspace = app.window().shellView()->workspace();
        QTimer::singleShot(200, &app, [workspace] {
            workspace->setSelectedTab(WorkspaceTab::results);
            workspace->resultsView()->setSelectedTab(ResultTab::flowchart);
        });
        reportWhenDiagramDrawn(&app, [workspace]() -> QWebEnginePage * {
            auto *section =
                qobject_cast<MermaidSectionView *>(workspace->resultsView()->tabContent(ResultTab::flowchart));
            if (!section || !section->diagramView())
                return nullptr;
            return section->diagramView()->page();
        });
    }
    return QApplication::exec();
}

int runBareWindow()
{
    QWidget window;
    window.resize(1200, 800);
    window.show();
    QTimer::singleShot(0, [] {
        std::printf("shown\n");
        std::fflush(stdout);
        QCoreApplication::quit();
    });
    return QApplication::exec();
}

int runBareWeb(const QString &htmlFile)
{
    QWebEngineView view;
    view.resize(1200, 800);
    view.show();
    QObject::connect(&view, &QWebEngineView::loadFinished, &view,
                     [&view] { reportWhenDiagramDrawn(&view, [&view] { return view.page(); }); });
    view.load(QUrl::fromLocalFile(htmlFile));
    return QApplication::exec();
}

// Resident memory (kB) of a process and all its descendants.
qint64 treeRss(qint64 root)
{
    QHash<qint64, QList<qint64>> children;
    QHash<qint64, qint64> rss;
    for (const QString &entry : QDir(u"/proc"_s).entryList(QDir::Dirs)) {
        bool ok = false;
        const qint64 pid = entry.toLongLong(&ok);
        if (!ok)
            continue;
        QFile status(u"/proc/%1/status"_s.arg(pid));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        qint64 parent = 0;
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("PPid:"))
                parent = line.mid(5).trimmed().toLongLong();
            else if (line.startsWith("VmRSS:"))
                rss[pid] = line.mid(6).trimmed().split(' ').first().toLongLong();
        }
        children[parent].append(pid);
    }
    qint64 total = 0;
    QList<qint64> pending{root};
    while (!pending.isEmpty()) {
        const qint64 pid = pending.takeLast();
        total += rss.value(pid);
        pending += children.value(pid);
    }
    return total;
}

struct Run {
    double shownMs = 0;
    qint64 rssKb = 0;
};

// Starts this executable in a mode and waits for `line`; reports the time to it and, when asked,
// the resident memory of the child's tree at that moment.
Run measure(const QStringList &arguments, const QByteArray &line, const QString &home, bool memory)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"HOME"_s, home);
    env.insert(u"XDG_DATA_HOME"_s, home + u"/data"_s);
    env.insert(u"XDG_CONFIG_HOME"_s, home + u"/config"_s);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    child.start(QCoreApplication::applicationFilePath(), arguments);
    Run run;
    QByteArray output;
    while (!output.contains(line) && timer.elapsed() < 120000) {
        child.waitForReadyRead(50);
        output += child.readAllStandardOutput();
    }
    run.shownMs = double(timer.nsecsElapsed()) / 1e6;
    if (memory)
        run.rssKb = treeRss(child.processId());
    child.terminate();
    if (!child.waitForFinished(10000))
        child.kill();
    child.waitForFinished(5000);
    return run;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    const QStringList args = [&] {
        QStringList list;
        for (int i = 1; i < argc; ++i)
            list.append(QString::fromLocal8Bit(argv[i]));
        return list;
    }();
    const QString mode = args.value(0);
    if (mode == u"--app"_s || mode == u"--app-result"_s) {
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        WebPageEnvironment::registerPageScheme();
        QApplication application(argc, argv);
        PactoraReviewApp::configureApplication();
        return runApp(mode == u"--app-result"_s);
    }
    if (mode == u"--bare"_s) {
        QApplication application(argc, argv);
        return runBareWindow();
    }
    if (mode == u"--bare-web"_s) {
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        QApplication application(argc, argv);
        return runBareWeb(args.value(1));
    }

    QCoreApplication parent(argc, argv);
    const int runs = std::max(1, args.value(0).toInt() > 0 ? args.value(0).toInt() : 5);
    QTemporaryDir home;
    const QString appHome = home.path() + u"/app"_s;
    const QString bareHome = home.path() + u"/bare"_s;
    QDir().mkpath(appHome);
    QDir().mkpath(bareHome);
    // The same diagram page, as a file a bare view can load.
    const QString htmlFile = home.path() + u"/diagram.html"_s;
    {
        QFile file(htmlFile);
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        file.write(MermaidPage::html(flowchart.mid(11, flowchart.size() - 15), MermaidWebViewLayout::inline_,
                                     BundledScripts::defaultDirectory())
                       .toUtf8());
    }

    writeHistory(appHome, 500);
    writeHistory(appHome + u"-memory"_s, 1);
    QList<double> appTimes, bareTimes;
    for (int i = 0; i < runs; ++i) {
        // Alternate, so both see the same machine load.
        appTimes.append(measure({u"--app"_s}, "shown", appHome, false).shownMs);
        bareTimes.append(measure({u"--bare"_s}, "shown", bareHome, false).shownMs);
    }
    const double app = median(appTimes);
    const double bare = median(bareTimes);
    std::printf("launch to window shown (median of %d): app with 500 reviews %.0f ms, bare Qt Widgets window %.0f ms, "
                "ratio %.2f (goal <= 2)\n",
                runs, app, bare, app / bare);

    const Run appMemory = measure({u"--app-result"_s}, "ready", appHome + u"-memory"_s, true);
    const Run bareMemory = measure({u"--bare-web"_s, htmlFile}, "ready", bareHome, true);
    std::printf("resident memory with a finished review's flowchart shown: app %lld kB, bare QWebEngineView %lld kB, "
                "ratio %.2f (goal <= 1.5)\n",
                appMemory.rssKb, bareMemory.rssKb,
                double(appMemory.rssKb) / double(std::max<qint64>(1, bareMemory.rssKb)));
    return 0;
}
