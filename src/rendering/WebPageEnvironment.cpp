#include "rendering/WebPageEnvironment.h"

#include "look/ExternalLinks.h"

#include "rendering/BundledScripts.h"
#include "rendering/PagePolicy.h"
#include "rendering/PageRequestFilter.h"
#include "rendering/PageSchemeHandler.h"

#include <QFile>
#include <QTimer>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineUrlScheme>

#ifdef __GLIBC__
#include <malloc.h>
#endif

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

QWebEngineScript documentCreationScript(const QString &name, QWebEngineScript::ScriptWorldId world,
                                        const QString &source)
{
    QWebEngineScript script;
    script.setName(name);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(world);
    script.setRunsOnSubFrames(false);
    script.setSourceCode(source);
    return script;
}

// The web channel and the link catcher live in a world of their own, which no script of the page
// can reach; qwebchannel.js is wrapped into the bridge's own function scope even there. The page
// talks to the bridge only through DOM events: its height, and the clicks the user makes.
QWebEngineScript pageBridgeScript()
{
    const QString bridge = readResource(u":/rendering/pages/page-bridge.js"_s);
    const QString channelLibrary = readResource(u":/qtwebchannel/qwebchannel.js"_s);
    return documentCreationScript(u"pactora-page-bridge"_s, QWebEngineScript::ApplicationWorld,
                                  u"(function () {\n"_s + channelLibrary + u"\n"_s + bridge + u"\n})();\n"_s);
}

QWebEngineScript contentHeightScript()
{
    return documentCreationScript(u"pactora-content-height"_s, QWebEngineScript::MainWorld,
                                  readResource(u":/rendering/pages/content-height-bridge.js"_s));
}

QWebEngineScript diagramNaturalSizeScript()
{
    return documentCreationScript(u"pactora-diagram-size"_s, QWebEngineScript::MainWorld,
                                  readResource(u":/rendering/pages/diagram-natural-size.js"_s));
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
    , m_externalLinkHandler(ExternalLinks::systemOpener())
{}

WebPageEnvironment::~WebPageEnvironment()
{
    // The profile is a child, deleted only after the published pages are gone; a request the
    // engine still had in hand would then reach the scheme handler and read freed memory (seen
    // at a restart in the end-to-end tests). It goes first, handler removed, while all it may
    // ask for still exists.
    if (m_profile) {
        m_profile->removeAllUrlSchemeHandlers();
        delete m_profile;
        m_profile = nullptr;
    }
}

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
    // The bridge first, so it listens before the page can say anything.
    m_pageScripts = {pageBridgeScript(), contentHeightScript(), diagramNaturalSizeScript()};
    // Pages have nothing to download; a hostile page must not be able to write files.
    connect(m_profile, &QWebEngineProfile::downloadRequested, this,
            [](QWebEngineDownloadRequest *download) { download->cancel(); });
    return m_profile;
}

QUrl WebPageEnvironment::publishPage(const QObject *owner, const QString &html)
{
    const QUrl url = PageAddresses::pageUrl(m_nextPageNumber++);
    m_pages.insert(owner, {url, PagePolicy::withContentSecurityPolicy(html).toUtf8()});
    return url;
}

void WebPageEnvironment::replacePublishedPage(const QObject *owner, const QUrl &url, const QString &html)
{
    const auto page = m_pages.find(owner);
    if (page != m_pages.end() && page->first == url)
        page->second = PagePolicy::withContentSecurityPolicy(html).toUtf8();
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

QByteArray WebPageEnvironment::libraryScript(const QString &baseName) const
{
    if (auto cached = m_libraries.constFind(baseName); cached != m_libraries.cend())
        return *cached;
    const std::optional<BundledScripts::Library> library = BundledScripts::libraryNamed(baseName);
    if (!library)
        return {};
    const QByteArray script = BundledScripts::libraryFile(m_scriptDirectory, *library).value_or(QByteArray());
    m_libraries.insert(baseName, script);
    return script;
}

void WebPageEnvironment::pageWorkSettled()
{
#ifdef __GLIBC__
    if (!m_trimTimer) {
        m_trimTimer = new QTimer(this);
        m_trimTimer->setSingleShot(true);
        m_trimTimer->setInterval(1500);
        connect(m_trimTimer, &QTimer::timeout, this, [] { malloc_trim(0); });
    }
    m_trimTimer->start();
#endif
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
