#include "engine/CompletionsEndpoint.h"

using namespace Qt::StringLiterals;

std::optional<QUrl> makeCompletionsURL(const QString &baseURL)
{
    const QUrl base(baseURL.trimmed(), QUrl::StrictMode);
    if (!base.isValid() || base.scheme().isEmpty() || base.host().isEmpty())
        return std::nullopt;

    QString path = base.path(QUrl::FullyEncoded);
    if (path.endsWith(u'/'))
        path.chop(1);
    path += u"/chat/completions"_s;

    QUrl endpoint = base;
    endpoint.setPath(path, QUrl::StrictMode);
    if (!endpoint.isValid())
        return std::nullopt;
    return endpoint;
}
