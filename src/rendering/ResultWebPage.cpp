#include "rendering/ResultWebPage.h"

#include "rendering/WebPageEnvironment.h"

#include <QColor>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

using namespace Qt::StringLiterals;

ResultWebPage::ResultWebPage(WebPageEnvironment &environment, QObject *parent)
    : QWebEnginePage(environment.profile(), parent)
    , m_environment(environment)
{
    m_clock.start();
    scripts().insert(environment.pageScripts());
    QWebEngineSettings *s = settings();
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    s->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, false);
    s->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, false);
    s->setAttribute(QWebEngineSettings::WebGLEnabled, false);
    s->setAttribute(QWebEngineSettings::Accelerated2dCanvasEnabled, false);
    s->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
    s->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, false);
    // The pages draw on the pane behind them.
    setBackgroundColor(Qt::transparent);
    // Camera, microphone, location, notifications: a result page asks for none of them.
    connect(this, &QWebEnginePage::featurePermissionRequested, this, [this](const QUrl &origin, Feature feature) {
        setFeaturePermission(origin, feature, PermissionDeniedByUser);
    });
}

void ResultWebPage::noteUserActivation()
{
    m_linkGate.noteUserActivation(m_clock.elapsed());
}

bool ResultWebPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    if (!isMainFrame)
        return url.scheme() == u"about"_s;
    // Qt reports a script's `location = ...` as a link click too, so no navigation is trusted:
    // only the page's own load passes; clicked links arrive through openLink instead.
    if (type != NavigationTypeLinkClicked && !m_expectedUrl.isEmpty() &&
        url.adjusted(QUrl::RemoveFragment) == m_expectedUrl)
        return true;
    Q_EMIT navigationRefused(url);
    return false;
}

void ResultWebPage::openLink(const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    if (m_linkGate.allows(url, m_clock.elapsed()))
        m_environment.openExternalLink(url);
}

QWebEnginePage *ResultWebPage::createWindow(WebWindowType type)
{
    // Clicked links never get here (the bridge takes them), so whatever asks is a script.
    Q_UNUSED(type)
    return nullptr;
}
