/*
 * Builds service URLs from a configured base URL. Both public functions pass a fixed suffix to one
 * helper, which checks the base and appends the suffix to its path.
 */
#include "engine/CompletionsEndpoint.h"

using namespace Qt::StringLiterals;

namespace {

std::optional<QUrl> endpointOf(const QString &baseURL, const QString &suffix)
{
    const QUrl base(baseURL.trimmed(), QUrl::StrictMode);
    if (!base.isValid() || base.scheme().isEmpty() || base.host().isEmpty())
        return std::nullopt;

    QString path = base.path(QUrl::FullyEncoded);
    if (path.endsWith(u'/'))
        path.chop(1);
    path += suffix;

    QUrl endpoint = base;
    endpoint.setPath(path, QUrl::StrictMode);
    if (!endpoint.isValid())
        return std::nullopt;
    return endpoint;
}

} // namespace

std::optional<QUrl> makeCompletionsURL(const QString &baseURL)
{
    return endpointOf(baseURL, u"/chat/completions"_s);
}

std::optional<QUrl> makeModelsURL(const QString &baseURL)
{
    return endpointOf(baseURL, u"/models"_s);
}
