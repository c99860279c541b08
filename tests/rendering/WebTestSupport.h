#pragma once

#include <QString>
#include <QVariant>

#include <functional>

class QWebEnginePage;
class LazyWebView;

// Waiting helpers for tests that drive real pages: every wait polls the event loop until its
// condition holds or a generous deadline passes (the machines running tests are often busy).
namespace WebTest {

inline constexpr int deadlineMs = 60000;

// Processes events until condition() is true; false when the deadline passed first.
bool waitUntil(const std::function<bool()> &condition, int timeoutMs = deadlineMs);

// The result of a script run in the page's main world (an invalid QVariant on timeout).
QVariant evaluate(QWebEnginePage *page, const QString &script);

// Shows the view (creating its web view) and waits until its page has loaded.
bool showAndLoad(LazyWebView &view);

// Waits until the script evaluates to true in the view's page.
bool waitForScript(QWebEnginePage *page, const QString &condition, int timeoutMs = deadlineMs);

// The folder the build copied the page libraries into, beside the test executable.
QString libraryFolder();

} // namespace WebTest
