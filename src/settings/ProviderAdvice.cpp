/*
 * Inspects a custom base URL as text. The endpoint checks cut the string at the first '?' or '#',
 * drop one trailing slash and compare the end case-insensitively with endpointPath, and
 * withoutEndpointPath splices that span out. The clear-text check parses the URL strictly instead.
 */
#include "settings/ProviderAdvice.h"

#include <QHostAddress>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace ProviderAdvice {

namespace {

// Where the endpoint path starts in the trimmed base URL (before a query or fragment), or -1.
qsizetype endpointPathStart(const QString &trimmed)
{
    qsizetype end = trimmed.size();
    for (const QChar mark : {u'?', u'#'}) {
        const qsizetype at = trimmed.indexOf(mark);
        if (at >= 0)
            end = std::min(end, at);
    }
    QStringView path = QStringView(trimmed).first(end);
    if (path.endsWith(u'/'))
        path.chop(1);
    if (!path.endsWith(endpointPath, Qt::CaseInsensitive))
        return -1;
    return path.size() - endpointPath.size();
}

} // namespace

bool hasEndpointPath(const QString &baseURL)
{
    return endpointPathStart(baseURL.trimmed()) >= 0;
}

QString withoutEndpointPath(const QString &baseURL)
{
    const QString trimmed = baseURL.trimmed();
    const qsizetype start = endpointPathStart(trimmed);
    if (start < 0)
        return trimmed;
    qsizetype end = start + endpointPath.size();
    if (end < trimmed.size() && trimmed.at(end) == u'/')
        ++end;
    return trimmed.first(start) + trimmed.sliced(end);
}

bool sendsInTheClear(const QString &baseURL)
{
    const QUrl url(baseURL.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.scheme().compare(u"http"_s, Qt::CaseInsensitive) != 0 || url.host().isEmpty())
        return false;
    const QString host = url.host();
    if (host.compare(u"localhost"_s, Qt::CaseInsensitive) == 0 || host.endsWith(u".localhost"_s, Qt::CaseInsensitive))
        return false;
    const QHostAddress address(host);
    return address.isNull() || !address.isLoopback();
}

} // namespace ProviderAdvice
