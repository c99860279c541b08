#include "rendering/PagePolicy.h"

#include "rendering/BundledScripts.h"
#include "rendering/PageAddresses.h"

#include <QCryptographicHash>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace PagePolicy {

namespace {

// The hashes of the page's inline script elements. The pages are assembled from our own pieces,
// and whatever comes from outside sits in them encoded so that it cannot open or close a script
// element, so a plain search finds exactly the page's scripts.
QStringList inlineScriptHashes(const QString &html)
{
    static const QString open = u"<script>"_s;
    static const QString close = u"</script>"_s;
    QStringList hashes;
    qsizetype from = 0;
    while (true) {
        const qsizetype start = html.indexOf(open, from);
        if (start < 0)
            break;
        const qsizetype bodyStart = start + open.size();
        const qsizetype end = html.indexOf(close, bodyStart);
        if (end < 0)
            break;
        const QByteArray body = QStringView(html).mid(bodyStart, end - bodyStart).toUtf8();
        hashes.append(u"'sha256-"_s +
                      QString::fromLatin1(QCryptographicHash::hash(body, QCryptographicHash::Sha256).toBase64()) +
                      u"'"_s);
        from = end + close.size();
    }
    return hashes;
}

} // namespace

QString contentSecurityPolicy(const QString &html)
{
    QStringList scriptSources = inlineScriptHashes(html);
    // The folder, not the scheme: nothing else the page scheme serves may run as a script.
    const QString libraryFolder = PageAddresses::libraryUrl(u"").toString();
    scriptSources.append(libraryFolder.left(libraryFolder.lastIndexOf(u'/') + 1));
    for (const BundledScripts::Library &library : BundledScripts::libraries)
        scriptSources.append(BundledScripts::cdnUrl(library));
    return u"default-src 'none'; script-src "_s + scriptSources.join(u' ') +
           u"; style-src 'unsafe-inline'; img-src data: blob:; font-src data:; connect-src 'none'; "
           u"media-src 'none'; object-src 'none'; frame-src 'none'; child-src 'none'; worker-src 'none'; "
           u"manifest-src 'none'; base-uri 'none'; form-action 'none'"_s;
}

QString withContentSecurityPolicy(const QString &html)
{
    const QString element =
        u"    <meta http-equiv=\"Content-Security-Policy\" content=\""_s + contentSecurityPolicy(html) + u"\" />\n"_s;
    static const QString anchors[] = {u"<meta charset=\"utf-8\" />\n"_s, u"<head>\n"_s};
    for (const QString &anchor : anchors) {
        const qsizetype at = html.indexOf(anchor);
        if (at >= 0)
            return QString(html).insert(at + anchor.size(), element);
    }
    return element + html;
}

} // namespace PagePolicy
