#pragma once

#include "rendering/PageAddresses.h"

#include <QHash>
#include <QObject>
#include <QUrl>
#include <QWebEngineScript>

#include <functional>

class QTimer;
class QWebEngineProfile;
class PageRequestFilter;
class PageSchemeHandler;

// What every result page shares: one off-the-record web profile (no cookies, cache or storage on
// disk), the filter that keeps pages off the network, the pages' HTML served from memory, and the
// folder of the bundled libraries. The application creates one and hands it to the views.
//
// Nothing of the web engine starts until the first page is shown: the profile is made on demand.
// It must outlive every view it is handed to.
class WebPageEnvironment : public QObject
{
    Q_OBJECT
public:
    // The scheme the pages are served under. Pages carrying a whole library exceed what
    // QWebEnginePage::setHtml accepts (2 MB), so the HTML is handed over by a scheme handler.
    static constexpr const char *pageScheme = PageAddresses::scheme;

    // Registers the page scheme with the web engine. Must run before any web engine object
    // exists (the application calls it first thing in main); later calls do nothing.
    static void registerPageScheme();

    explicit WebPageEnvironment(QString scriptDirectory, QObject *parent = nullptr);
    ~WebPageEnvironment() override;

    // Where "marked.min.js", "dompurify.min.js" and "mermaid.min.js" are looked up.
    const QString &scriptDirectory() const { return m_scriptDirectory; }

    // The shared profile, created on the first call.
    QWebEngineProfile *profile();
    bool hasStarted() const { return m_profile != nullptr; }
    // The scripts every result page runs at document creation (its message channel and helpers).
    const QList<QWebEngineScript> &pageScripts() const { return m_pageScripts; }

    // Makes html loadable under a fresh URL, with the pages' Content-Security-Policy, and drops
    // what was published earlier for the same owner; the caller loads the returned URL. The page
    // stays published until the owner publishes again or withdraws, so a page the engine has
    // discarded can be loaded again.
    QUrl publishPage(const QObject *owner, const QString &html);
    // Has url, the owner's page, serve html from now on (with its own Content-Security-Policy),
    // so a discarded page the engine loads again gets it; nothing happens when the owner has
    // published another page since.
    void replacePublishedPage(const QObject *owner, const QUrl &url, const QString &html);
    void withdrawPages(const QObject *owner);
    QByteArray publishedPage(const QUrl &url) const;
    // The bundled library a page loads from the page scheme (read once, then kept), or nothing
    // when the folder holds no real file of it.
    QByteArray libraryScript(const QString &baseName) const;

    // A page finished loading or was put away. Once pages have been quiet for a moment, the heap
    // the page work freed is handed back to the system (the allocator keeps it otherwise).
    void pageWorkSettled();

    // Opens a link the user clicked in a page; the system browser by default. Tests replace it.
    void setExternalLinkHandler(std::function<void(const QUrl &)> handler);
    void openExternalLink(const QUrl &url) const;

private:
    QString m_scriptDirectory;
    QWebEngineProfile *m_profile = nullptr;
    PageRequestFilter *m_filter = nullptr;
    PageSchemeHandler *m_schemeHandler = nullptr;
    QList<QWebEngineScript> m_pageScripts;
    QHash<const QObject *, QPair<QUrl, QByteArray>> m_pages;
    mutable QHash<QString, QByteArray> m_libraries;
    quint64 m_nextPageNumber = 1;
    QTimer *m_trimTimer = nullptr;
    std::function<void(const QUrl &)> m_externalLinkHandler;
};
