/*
 * Blocks every web request whose URL fails isAllowed. The page scheme and the data, blob, about
 * and devtools schemes pass whole; any other URL passes only if it is exactly one of the bundled
 * libraries' CDN fallback addresses.
 */
#include "rendering/PageRequestFilter.h"

#include "rendering/BundledScripts.h"
#include "rendering/WebPageEnvironment.h"

#include <QUrl>

using namespace Qt::StringLiterals;

bool PageRequestFilter::isAllowed(const QUrl &url)
{
    const QString scheme = url.scheme();
    // devtools serves the inspector the context menu opens; pages cannot navigate there.
    if (scheme == QLatin1String(WebPageEnvironment::pageScheme) || scheme == u"data"_s || scheme == u"blob"_s ||
        scheme == u"about"_s || scheme == u"devtools"_s)
        return true;
    // Built once, on first use, from the bundled library list.
    static const QStringList fallbacks = [] {
        QStringList addresses;
        for (const BundledScripts::Library &library : BundledScripts::libraries)
            addresses.append(BundledScripts::cdnUrl(library));
        return addresses;
    }();
    // The fully encoded form must match exactly, so a changed path or an added query is blocked.
    return fallbacks.contains(url.toString(QUrl::FullyEncoded));
}

void PageRequestFilter::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    // Only disallowed requests are touched; allowed ones go ahead unchanged.
    if (!isAllowed(info.requestUrl()))
        info.block(true);
}
