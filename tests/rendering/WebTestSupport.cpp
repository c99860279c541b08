/*
 * Turns a page's asynchronous work into blocking calls for tests. `waitUntil` polls a condition
 * while running the event loop, and every other wait here is built on it: `evaluate` waits for
 * `runJavaScript`'s callback, and `waitForScript` repeats `evaluate` until the script is true.
 */
#include "WebTestSupport.h"

#include "rendering/BundledScripts.h"
#include "rendering/LazyWebView.h"
#include "rendering/ResultWebPage.h"

#include <QDeadlineTimer>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>

#include <memory>

namespace WebTest {

bool waitUntil(const std::function<bool()> &condition, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        // `qWait` runs the event loop, so script callbacks and signals can arrive between polls.
        QTest::qWait(20);
    }
    return true;
}

QVariant evaluate(QWebEnginePage *page, const QString &script)
{
    // The callback shares ownership of the result, so a reply after a timeout writes into live
    // storage.
    auto result = std::make_shared<std::optional<QVariant>>();
    page->runJavaScript(script, [result](const QVariant &value) { *result = value; });
    if (!waitUntil([result] { return result->has_value(); }))
        return {};
    return **result;
}

bool showAndLoad(LazyWebView &view)
{
    QSignalSpy loaded(&view, &LazyWebView::pageLoaded);
    view.show();
    // With no page, the web view was not created and nothing will load.
    if (!view.page())
        return false;
    // `pageLoaded`'s first argument is the load's success.
    return waitUntil([&loaded] { return !loaded.isEmpty(); }) && loaded.constFirst().constFirst().toBool();
}

bool waitForScript(QWebEnginePage *page, const QString &condition, int timeoutMs)
{
    return waitUntil([&] { return evaluate(page, condition).toBool(); }, timeoutMs);
}

QString libraryFolder()
{
    return BundledScripts::defaultDirectory();
}

} // namespace WebTest
