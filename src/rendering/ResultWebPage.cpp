#include "rendering/ResultWebPage.h"

#include "rendering/WebPageEnvironment.h"

#include <QColor>
#include <QWebEngineSettings>

using namespace Qt::StringLiterals;

namespace {

// Stands in for the window a link with target="_blank" asks for: it hands the link the user
// clicked to the system browser and goes away without loading anything.
class ExternalLinkCatcher : public QWebEnginePage {
public:
    ExternalLinkCatcher(WebPageEnvironment &environment, QWebEngineProfile *profile, QObject *parent)
        : QWebEnginePage(profile, parent)
        , m_environment(environment)
    {
    }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override
    {
        if (isMainFrame && type == NavigationTypeLinkClicked && ResultWebPage::opensExternally(url))
            m_environment.openExternalLink(url);
        deleteLater();
        return false;
    }

private:
    WebPageEnvironment &m_environment;
};

} // namespace

ResultWebPage::ResultWebPage(WebPageEnvironment &environment, QObject *parent)
    : QWebEnginePage(environment.profile(), parent)
    , m_environment(environment)
{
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

bool ResultWebPage::opensExternally(const QUrl &url)
{
    const QString scheme = url.scheme();
    return url.isValid() && (scheme == u"http"_s || scheme == u"https"_s || scheme == u"mailto"_s);
}

bool ResultWebPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    if (!isMainFrame)
        return url.scheme() == u"about"_s;
    if (type == NavigationTypeLinkClicked) {
        if (opensExternally(url))
            m_environment.openExternalLink(url);
        return false;
    }
    return !m_expectedUrl.isEmpty() && url.adjusted(QUrl::RemoveFragment) == m_expectedUrl;
}

QWebEnginePage *ResultWebPage::createWindow(WebWindowType type)
{
    Q_UNUSED(type)
    return new ExternalLinkCatcher(m_environment, profile(), this);
}
