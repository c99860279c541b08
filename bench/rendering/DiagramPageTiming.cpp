/*
 * Measures how long the page takes to show a mermaid diagram with the parse-first check on and
 * off, and what one mermaid.parse call costs on its own. timeCheck injects a recorder script into
 * the profile that stamps the moment an SVG lands in #diagram. drawOnce then sets the mode and
 * code and polls the timings expression through evaluate until both numbers are present. waitUntil
 * and evaluate turn timers and JavaScript callbacks into blocking waits by running a nested event
 * loop.
 */
#include "DiagramPageTiming.h"

#include "rendering/MermaidWebView.h"
#include "rendering/ResultWebPage.h"
#include "rendering/WebPageEnvironment.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace DiagramPageTiming {

namespace {

// Notes, in page time (milliseconds since navigation start), when mermaid's finished drawing
// goes into the diagram element: the same moment for both ways of drawing.
const QString drawnRecorder =
    QStringLiteral("new MutationObserver(function (records) {"
                   "  if (typeof window.benchDrawnAt === 'number') return;"
                   "  for (const r of records) for (const n of r.addedNodes)"
                   "    if (n instanceof SVGSVGElement && n.parentElement && n.parentElement.id === 'diagram')"
                   "      window.benchDrawnAt = performance.now();"
                   "}).observe(document, { childList: true, subtree: true });");

// Yields [drawn time, DOMContentLoaded start], both in ms since navigation start, once the
// recorder has fired, and null before that. A list of size 2 is therefore the completion test.
const QString timings =
    QStringLiteral("typeof window.benchDrawnAt === 'number' ? [window.benchDrawnAt,"
                   " performance.getEntriesByType('navigation')[0].domContentLoadedEventStart] : null");

// For example, drawn at 180 ms and DOMContentLoaded at 120 ms gives 180 and 60.
struct Drawing {
    double fromNavigation = 0;
    double fromDocumentReady = 0;
};

// The recorder keeps only the first SVG of a document, so a drawing is timed correctly only if
// setMermaidDiagram loads a fresh document; otherwise an earlier stamp would be read back at once.
std::optional<Drawing> drawOnce(MermaidWebView &view, const QString &code, bool parseFirst)
{
    view.setParseFirst(parseFirst);
    view.setMermaidDiagram(code);
    QVariantList found;
    // The page can still be null before the first load, so that case keeps polling.
    const bool drawn = waitUntil([&] {
        if (!view.page())
            return false;
        found = evaluate(view.page(), timings).toList();
        return found.size() == 2;
    });
    if (!drawn)
        return std::nullopt;
    return Drawing{found.at(0).toDouble(), found.at(0).toDouble() - found.at(1).toDouble()};
}

} // namespace

// Checks once before any loop, so a condition that already holds returns without entering one. The
// deadline is only checked on ticks, so the wait can run up to one poll interval past timeoutMs.
bool waitUntil(const std::function<bool()> &condition, int timeoutMs, int pollMs)
{
    if (condition())
        return true;
    QDeadlineTimer deadline(timeoutMs);
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(pollMs);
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

void timeCheck(WebPageEnvironment &environment, const QString &code, int rounds)
{
    QWebEngineScript recorder;
    recorder.setName(u"bench-drawn-recorder"_s);
    recorder.setInjectionPoint(QWebEngineScript::DocumentCreation);
    recorder.setWorldId(QWebEngineScript::MainWorld);
    recorder.setSourceCode(drawnRecorder);
    // The recorder applies to every page of this profile until it is removed at the end.
    environment.profile()->scripts()->insert(recorder);

    MermaidWebView view(environment, MermaidWebViewLayout::inline_);
    view.resize(860, 600);
    view.show();
    // Warm-up: the engine's renderer and the library's compiled code, for both ways.
    drawOnce(view, code, true);
    drawOnce(view, code, false);

    std::vector<double> checked, direct, checkedReady, directReady;
    for (int round = 0; round < rounds; ++round) {
        // Alternating which goes first keeps a slow moment of the machine from favouring one.
        for (bool parseFirst : {round % 2 == 0, round % 2 != 0}) {
            const std::optional<Drawing> drawing = drawOnce(view, code, parseFirst);
            if (!drawing) {
                std::fprintf(stderr, "the diagram was not drawn\n");
                return;
            }
            (parseFirst ? checked : direct).push_back(drawing->fromNavigation);
            (parseFirst ? checkedReady : directReady).push_back(drawing->fromDocumentReady);
            if (qEnvironmentVariableIsSet("PACTORA_BENCH_DETAIL"))
                std::printf("  %s: drawn %.1f ms after navigation start, %.1f ms after DOMContentLoaded\n",
                            parseFirst ? "parse first" : "mermaid alone", drawing->fromNavigation,
                            drawing->fromDocumentReady);
        }
    }
    // The check alone, in the page that has just drawn: mermaid.parse of the same code, many times.
    const QString parseTiming =
        u"(async () => { const code = %1; await mermaid.parse(code); const t0 = performance.now();"
        u" for (let i = 0; i < 50; ++i) await mermaid.parse(code); window.benchParseMs = (performance.now() - t0) / 50;"
        u" })(); 0"_s.arg(
            QString::fromUtf8(QJsonDocument(QJsonArray{code}).toJson(QJsonDocument::Compact)).mid(1).chopped(1));
    // The script ends in 0, so runJavaScript returns a plain value rather than a promise. The
    // timing is then polled from window.benchParseMs, and parseMs stays -1 if it never appears.
    // The code is embedded as a JSON string literal, for example a"b becomes "a\"b", after the
    // array brackets are cut off. One untimed parse comes first, then the average of 50 is taken.
    evaluate(view.page(), parseTiming);
    double parseMs = -1;
    waitUntil([&] {
        const QVariant value = evaluate(view.page(), u"window.benchParseMs"_s);
        parseMs = value.isValid() ? value.toDouble() : -1;
        return parseMs >= 0;
    });
    environment.profile()->scripts()->remove(recorder);
    // With no rounds the vectors are empty, and median would index past their end.
    if (rounds == 0)
        return;
    // Both costs are differences of medians, given as a share of mermaid drawing alone.
    const double load = median(checked) - median(direct);
    const double draw = median(checkedReady) - median(directReady);
    std::printf("flowchart page, navigation start to drawn diagram (median of %d): parse first %.1f ms, mermaid "
                "alone %.1f ms, check %.1f ms = %.1f %% (goal < 10 %%); DOMContentLoaded to drawn: %.1f ms vs %.1f "
                "ms, check %.1f ms = %.1f %% of the drawing\n",
                rounds, median(checked), median(direct), load, 100.0 * load / median(direct), median(checkedReady),
                median(directReady), draw, 100.0 * draw / median(directReady));
    std::printf(
        "mermaid.parse of the same code in the drawn page: %.2f ms a call = %.1f %% of the drawing (DOMContentLoaded "
        "to drawn, mermaid alone)\n",
        parseMs, 100.0 * parseMs / median(directReady));
}

// Takes the upper middle of a sorted copy: {3,1,4,2} gives 3. The vector must not be empty.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

QVariant evaluate(QWebEnginePage *page, const QString &script, int pollMs)
{
    // The callback holds its own copy of the shared pointer, so a callback arriving after the 120
    // s wait still writes to live storage. A timeout returns an invalid QVariant.
    auto result = std::make_shared<std::optional<QVariant>>();
    page->runJavaScript(script, [result](const QVariant &value) { *result = value; });
    waitUntil([result] { return result->has_value(); }, 120000, pollMs);
    return result->value_or(QVariant());
}

} // namespace DiagramPageTiming
