#include "rendering/WebPageEnvironment.h"

#include "rendering/PageRequestFilter.h"
#include "rendering/PageSchemeHandler.h"

#include <QDesktopServices>
#include <QFile>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineUrlScheme>

using namespace Qt::StringLiterals;

namespace {

QString readResource(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("Missing resource %s", qUtf8Printable(path));
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

// qwebchannel.js is wrapped into the bridge's own function scope, so the page sees only the
// message handler, not the channel library.
QWebEngineScript contentHeightBridgeScript()
{
    const QString bridge = readResource(u":/rendering/pages/content-height-bridge.js"_s);
    const QString channelLibrary = readResource(u":/qtwebchannel/qwebchannel.js"_s);
    QWebEngineScript script;
    script.setName(u"pactora-content-height"_s);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    script.setSourceCode(u"(function () {\n"_s + channelLibrary + u"\n"_s + bridge + u"\n})();\n"_s);
    return script;
}

QWebEngineScript diagramNaturalSizeScript()
{
    QWebEngineScript script;
    script.setName(u"pactora-diagram-size"_s);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    script.setSourceCode(readResource(u":/rendering/pages/diagram-natural-size.js"_s));
    return script;
}

} // namespace

void WebPageEnvironment::registerPageScheme()
{
    const QByteArray name(pageScheme);
    if (QWebEngineUrlScheme::schemeByName(name).name() == name)
        return;
    QWebEngineUrlScheme scheme(name);
    // One fixed host gives every page the same origin, so the engine keeps reusing one renderer
    // process instead of starting a new one for each load.
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    // Secure, so the https fallback scripts are not mixed content; not local, so a page gets no
    // access to files.
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme);
    QWebEngineUrlScheme::registerScheme(scheme);
}

WebPageEnvironment::WebPageEnvironment(QString scriptDirectory, QObject *parent)
    : QObject(parent)
    , m_scriptDirectory(std::move(scriptDirectory))
    , m_externalLinkHandler([](const QUrl &url) { QDesktopServices::openUrl(url); })
{}

WebPageEnvironment::~WebPageEnvironment() = default;

QWebEngineProfile *WebPageEnvironment::profile()
{
    if (m_profile)
        return m_profile;
    // A profile without a storage name is off the record: nothing is written to disk.
    m_profile = new QWebEngineProfile(this);
    m_profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    m_profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    m_profile->setSpellCheckEnabled(false);
    m_filter = new PageRequestFilter(m_profile);
    m_profile->setUrlRequestInterceptor(m_filter);
    m_schemeHandler = new PageSchemeHandler(*this, m_profile);
    m_profile->installUrlSchemeHandler(QByteArray(pageScheme), m_schemeHandler);
    // The pages' helpers go into each result page, not the profile: the inspector runs in this
    // profile too and must stay as the engine made it.
    m_pageScripts = {contentHeightBridgeScript(), diagramNaturalSizeScript()};
    // Pages have nothing to download; a hostile page must not be able to write files.
    connect(m_profile, &QWebEngineProfile::downloadRequested, this,
            [](QWebEngineDownloadRequest *download) { download->cancel(); });
    return m_profile;
}

QUrl WebPageEnvironment::publishPage(const QObject *owner, const QString &html)
{
    QUrl url;
    url.setScheme(QString::fromLatin1(pageScheme));
    url.setHost(u"result"_s);
    url.setPath(u"/page-"_s + QString::number(m_nextPageNumber++) + u".html"_s);
    m_pages.insert(owner, {url, html.toUtf8()});
    return url;
}

void WebPageEnvironment::withdrawPages(const QObject *owner)
{
    m_pages.remove(owner);
}

QByteArray WebPageEnvironment::publishedPage(const QUrl &url) const
{
    for (const auto &page : m_pages) {
        if (page.first == url.adjusted(QUrl::RemoveFragment | QUrl::RemoveQuery))
            return page.second;
    }
    return {};
}

void WebPageEnvironment::setExternalLinkHandler(std::function<void(const QUrl &)> handler)
{
    m_externalLinkHandler = std::move(handler);
}

void WebPageEnvironment::openExternalLink(const QUrl &url) const
{
    if (m_externalLinkHandler)
        m_externalLinkHandler(url);
}
