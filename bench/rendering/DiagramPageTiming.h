#pragma once

#include <QString>

#include <QVariant>

#include <functional>
#include <vector>

class QWebEnginePage;
class WebPageEnvironment;

// Shared by the rendering benchmarks: waiting on pages, reading them, and the diagram timing.
namespace DiagramPageTiming {

// Waits in an event loop that sleeps while idle (a busy loop would take a core from the engine),
// checking every pollMs.
bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 120000, int pollMs = 10);

// Runs a script in the page and waits for its result; an invalid QVariant when none came.
QVariant evaluate(QWebEnginePage *page, const QString &script, int pollMs = 10);

double median(std::vector<double> values);

// Time from navigation start to a drawn flowchart, with the page's parse-first check and with
// mermaid drawing alone, rounds times each; prints the medians and the check's share.
void timeCheck(WebPageEnvironment &environment, const QString &code, int rounds);

} // namespace DiagramPageTiming
