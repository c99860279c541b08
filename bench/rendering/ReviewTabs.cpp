#include "ReviewTabs.h"

#include "DiagramPageTiming.h"
#include "ProcessTreeMemory.h"
#include "SampleAnswers.h"
#include "rendering/ScrollingColumn.h"

#include "rendering/BundledScripts.h"
#include "rendering/MarkdownWebView.h"
#include "rendering/MermaidSectionView.h"
#include "rendering/MermaidWebView.h"
#include "rendering/ResultWebPage.h"
#include "rendering/WebPageEnvironment.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int showAgainRounds = 5;
constexpr int markdownTab = 1;
constexpr int diagramTab = 5;
const QString markdownShown = u"document.querySelectorAll('#content p').length > 0"_s;
const QString diagramShown = u"document.querySelector('#diagram svg') !== null"_s;
const QString navigationTimings = QStringLiteral(
    "(() => { const n = performance.getEntriesByType('navigation')[0]; return JSON.stringify({fetchStart: "
    "Math.round(n.fetchStart), response: Math.round(n.responseEnd), domInteractive: Math.round(n.domInteractive), "
    "load: Math.round(n.loadEventEnd)}); })()");

QVariant pageValue(QWebEnginePage *page, const QString &script)
{
    return DiagramPageTiming::evaluate(page, script, 2);
}

using DiagramPageTiming::median;

bool waitUntil(const std::function<bool()> &condition)
{
    return DiagramPageTiming::waitUntil(condition, 120000, 2);
}

bool detail()
{
    return qEnvironmentVariableIsSet("PACTORA_BENCH_DETAIL");
}

// A tab shown for the first time: from the switch until its page has loaded and taken the height
// it keeps (the last change within the 2.5 s the tab stays shown).
double showFirstTime(QTabWidget &tabs, int index, LazyWebView &view)
{
    QElapsedTimer timer;
    double loadedAt = -1;
    double heightAt = 0;
    const auto loaded =
        QObject::connect(&view, &LazyWebView::pageLoaded, [&] { loadedAt = timer.nsecsElapsed() / 1e6; });
    const auto height =
        QObject::connect(&view, &LazyWebView::heightConstraintChanged, [&] { heightAt = timer.nsecsElapsed() / 1e6; });
    timer.start();
    tabs.setCurrentIndex(index);
    QTest::qWait(2500);
    QObject::disconnect(loaded);
    QObject::disconnect(height);
    return std::max(loadedAt, heightAt);
}

// A tab shown again after its page was put away: from the switch until the page has loaded, shows
// its content (`shown` holds in the page) and the view is at its settled height again.
double showAgain(QTabWidget &tabs, int index, LazyWebView &view, const QString &shown, int settledHeight)
{
    // A page the engine discarded loads again; one it only froze does not.
    bool loaded = view.page()->lifecycleState() != QWebEnginePage::LifecycleState::Discarded;
    const auto connection = QObject::connect(&view, &LazyWebView::pageLoaded, [&loaded] { loaded = true; });
    QElapsedTimer timer;
    timer.start();
    tabs.setCurrentIndex(index);
    waitUntil([&] { return loaded; });
    const double loadedMs = timer.nsecsElapsed() / 1e6;
    waitUntil([&] { return view.heightConstraint() == settledHeight && pageValue(view.page(), shown).toBool(); });
    const double shownMs = timer.nsecsElapsed() / 1e6;
    QObject::disconnect(connection);
    if (detail())
        std::fprintf(stderr, "  tab %d shown again: loaded after %.1f ms, content after %.1f ms, page timings %s\n",
                     index + 1, loadedMs, shownMs, qPrintable(pageValue(view.page(), navigationTimings).toString()));
    return shownMs;
}

struct AgainResult {
    double medianMs = 0;
    bool alwaysPutAway = true;
};

// Hides the tab (tab 1 is shown instead) until its page has been put away and the heap trimmed,
// then shows it again; rounds times.
AgainResult showAgainRepeatedly(QTabWidget &tabs, int index, LazyWebView &view, const QString &shown, int settledHeight)
{
    AgainResult result;
    std::vector<double> times;
    for (int round = 0; round < showAgainRounds; ++round) {
        tabs.setCurrentIndex(0);
        result.alwaysPutAway = waitUntil([&] { return view.isPageDiscarded(); }) && result.alwaysPutAway;
        QTest::qWait(2000);
        times.push_back(showAgain(tabs, index, view, shown, settledHeight));
    }
    result.medianMs = median(times);
    return result;
}

} // namespace

int showReviewTabs()
{
    WebPageEnvironment environment(BundledScripts::defaultDirectory());
    QWidget window;
    window.resize(1200, 800);
    auto *tabs = new QTabWidget(&window);
    auto *windowLayout = new QVBoxLayout(&window);
    windowLayout->setContentsMargins(0, 0, 0, 0);
    windowLayout->addWidget(tabs);
    std::vector<LazyWebView *> views;
    auto addTab = [&](QWidget *content, LazyWebView *view) {
        addScrollingTab(*tabs, content);
        views.push_back(view);
    };
    for (const QString &answer :
         {SampleAnswers::longAnswer(30000), SampleAnswers::longAnswer(20000), SampleAnswers::longAnswer(12000),
          SampleAnswers::longAnswer(6000), SampleAnswers::riskTable()}) {
        auto *view = new MarkdownWebView(environment);
        view->setMarkdown(answer);
        addTab(view, view);
    }
    auto *section = new MermaidSectionView(environment);
    section->setContent(SampleAnswers::flowchart());
    addTab(section, section->diagramView());
    window.show();

    // Each tab once in turn, as the user reads the review.
    std::vector<int> settledHeights;
    std::vector<double> firstShowings;
    for (int i = 0; i < tabs->count(); ++i) {
        firstShowings.push_back(showFirstTime(*tabs, i, *views[i]));
        settledHeights.push_back(views[i]->heightConstraint().value_or(0));
    }
    tabs->setCurrentIndex(0);
    QTest::qWait(5000);
    const TreeMemory memory = memoryOfTree(QCoreApplication::applicationPid());

    // Back to tabs hidden for a while, their pages put away.
    const AgainResult markdown =
        showAgainRepeatedly(*tabs, markdownTab, *views[markdownTab], markdownShown, settledHeights[markdownTab]);
    const AgainResult diagram =
        showAgainRepeatedly(*tabs, diagramTab, *views[diagramTab], diagramShown, settledHeights[diagramTab]);
    std::printf("%.1f %.1f %d %.1f %.1f\n", markdown.medianMs, firstShowings[markdownTab],
                markdown.alwaysPutAway && diagram.alwaysPutAway ? 1 : 0, diagram.medianMs, firstShowings[diagramTab]);
    printMemory(memory);
    return 0;
}
