/*
 * Works out where a base URL's requests would go and puts it into words for the user. of() takes
 * the host from the completions URL built from the base URL, or from the trimmed raw text when no
 * such URL can be built, and lowercases it. A literal address is judged by loopback and isPrivate,
 * a name by the localhost test and isLocalName. text() and symbol() then map the resulting Kind to
 * a sentence and to a symbol name.
 */
#include "engine/ServiceDestination.h"

#include "core/L.h"
#include "engine/CompletionsEndpoint.h"

#include <QHostAddress>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace ServiceDestination {

namespace {

bool isPrivate(const QHostAddress &address)
{
    if (address.isLinkLocal() || address.isUniqueLocalUnicast() || address.isSiteLocal())
        return true;
    bool ok = false;
    const quint32 v4 = address.toIPv4Address(&ok);
    if (!ok)
        return false;
    return (v4 >> 24) == 10 || (v4 >> 20) == ((172u << 4) | 1u) || (v4 >> 16) == ((192u << 8) | 168u);
}

bool isLocalName(const QString &host)
{
    // A name of one label, such as a bare machine name, counts as local. The host is already
    // lowercased, so the suffix test ignores case.
    if (!host.contains(u'.'))
        return true;
    for (const QString &suffix : {u".local"_s, u".lan"_s, u".internal"_s, u".home.arpa"_s}) {
        if (host.endsWith(suffix))
            return true;
    }
    return false;
}

} // namespace

Destination of(const QString &baseURL)
{
    const std::optional<QUrl> endpoint = makeCompletionsURL(baseURL);
    const QString host = (endpoint ? *endpoint : QUrl(baseURL.trimmed())).host().toLower();
    if (host.isEmpty())
        return {Kind::internet, host};
    const QHostAddress address(host);
    if (!address.isNull()) {
        if (address.isLoopback())
            return {Kind::thisComputer, host};
        return {isPrivate(address) ? Kind::localNetwork : Kind::internet, host};
    }
    if (host == u"localhost" || host.endsWith(u".localhost"))
        return {Kind::thisComputer, host};
    return {isLocalName(host) ? Kind::localNetwork : Kind::internet, host};
}

QString text(const Destination &destination)
{
    switch (destination.kind) {
    case Kind::thisComputer:
        return L::text(u"本机模型：合同不会离开这台电脑"_s,
                       u"Model on this computer: the contract does not leave it"_s);
    case Kind::localNetwork:
        return L::text(u"局域网服务：%1"_s, u"Local network service: %1"_s).arg(destination.host);
    case Kind::internet:
        break;
    }
    return L::text(u"合同将发送到 %1"_s, u"The contract will be sent to %1"_s).arg(destination.host);
}

QString symbol(Kind kind)
{
    switch (kind) {
    case Kind::thisComputer:
        return u"laptop.check"_s;
    case Kind::localNetwork:
        return u"network"_s;
    case Kind::internet:
        break;
    }
    return u"globe"_s;
}

} // namespace ServiceDestination
