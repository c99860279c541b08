/*
 * Builds and reads the addresses on the page scheme, all under the host "result": pages at
 * "/page-<n>.html" and libraries at "/library/<name>.js". libraryBaseName undoes libraryUrl and
 * accepts only that exact shape.
 */
#include "rendering/PageAddresses.h"

using namespace Qt::StringLiterals;

namespace PageAddresses {

namespace {

const QString host = u"result"_s;
const QString libraryFolder = u"/library/"_s;
const QString libraryExtension = u".js"_s;

QUrl addressWithPath(const QString &path)
{
    QUrl url;
    url.setScheme(QString::fromLatin1(scheme));
    url.setHost(host);
    url.setPath(path);
    return url;
}

} // namespace

QUrl pageUrl(quint64 number)
{
    // Example: page 7 is "<scheme>://result/page-7.html".
    return addressWithPath(u"/page-"_s + QString::number(number) + u".html"_s);
}

QUrl libraryUrl(QStringView baseName)
{
    return addressWithPath(libraryFolder + baseName + libraryExtension);
}

std::optional<QString> libraryBaseName(const QUrl &url)
{
    // A query or fragment disqualifies the address, so only the exact library form maps to a name.
    if (url.scheme() != QLatin1String(scheme) || url.host() != host || url.hasQuery() || url.hasFragment())
        return std::nullopt;
    const QString path = url.path();
    if (!path.startsWith(libraryFolder) || !path.endsWith(libraryExtension))
        return std::nullopt;
    // Example: "/library/mermaid.js" is 19 characters, so mid(9, 19 − 9 − 3) gives "mermaid".
    const QString name = path.mid(libraryFolder.size(), path.size() - libraryFolder.size() - libraryExtension.size());
    // An empty name ("/library/.js") or a nested path ("/library/a/b.js") is rejected.
    if (name.isEmpty() || name.contains(u'/'))
        return std::nullopt;
    return name;
}

} // namespace PageAddresses
