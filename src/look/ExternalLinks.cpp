/*
 * Decides which addresses may be handed to the desktop, and wraps QDesktopServices in openers that
 * check first, so a refused address is dropped without any call.
 */
#include "look/ExternalLinks.h"

#include <QDesktopServices>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace ExternalLinks {

namespace {

bool isWeb(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    // The scheme is compared in lower case, so "HTTPS" passes. An http address without a host is
    // refused.
    return (scheme == u"http"_s || scheme == u"https"_s) && !url.host().isEmpty();
}

} // namespace

bool mayOpen(const QUrl &url)
{
    if (!url.isValid())
        return false;
    return isWeb(url) || url.scheme().toLower() == u"mailto"_s;
}

std::optional<QUrl> webAddress(const QString &text)
{
    // StrictMode makes QUrl reject text with invalid characters instead of correcting it.
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || !isWeb(url))
        return std::nullopt;
    return url;
}

Opener systemOpener()
{
    return [](const QUrl &url) {
        if (mayOpen(url))
            QDesktopServices::openUrl(url);
    };
}

bool mayOpenFolder(const QUrl &url)
{
    return url.isValid() && url.isLocalFile() && QFileInfo(url.toLocalFile()).isDir();
}

Opener folderOpener()
{
    return [](const QUrl &url) {
        if (mayOpenFolder(url))
            QDesktopServices::openUrl(url);
    };
}

} // namespace ExternalLinks
