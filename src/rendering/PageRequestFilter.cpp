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
    static const QString cdn = QString::fromUtf16(BundledScripts::cdnBaseURL);
    static const QStringList fallbacks = {
        cdn + u"/npm/dompurify@3.0.6/dist/purify.min.js"_s,
        cdn + u"/npm/marked@12.0.2/marked.min.js"_s,
        cdn + u"/npm/mermaid@10/dist/mermaid.min.js"_s,
    };
    return fallbacks.contains(url.toString(QUrl::FullyEncoded));
}

void PageRequestFilter::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    if (!isAllowed(info.requestUrl()))
        info.block(true);
}
