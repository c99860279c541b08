/*
 * Chooses, for each page library, between a copy in a local folder and the public CDN. libraryFile
 * accepts a file only if it reads fully, is larger than the library's minimum, and is not a UTF-8
 * placeholder; scriptTag points at the page scheme when it does.
 */
#include "rendering/BundledScripts.h"

#include "rendering/PageAddresses.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace BundledScripts {

QString defaultDirectory()
{
    return QCoreApplication::applicationDirPath() + u"/Resources/Web"_s;
}

std::optional<QByteArray> libraryFile(const QString &directory, const Library &library)
{
    QFile file(directory + u'/' + library.baseName + u".js"_s);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    // The bound is exclusive: a 256-byte marked.min.js is refused.
    if (bytes.size() <= library.minimumSize)
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    // Bytes that are not valid UTF-8 skip the marker test and are kept.
    if (!decoder.hasError() && text.contains(library.placeholderMarker))
        return std::nullopt;
    return bytes;
}

QString cdnUrl(const Library &library)
{
    return cdnBaseURL.toString() + library.cdnPath;
}

std::optional<Library> libraryNamed(QStringView baseName)
{
    for (const Library &library : libraries) {
        if (library.baseName == baseName)
            return library;
    }
    return std::nullopt;
}

QString scriptTag(const QString &directory, const Library &library)
{
    // The whole file is read here only to decide where the script comes from.
    const QString source =
        libraryFile(directory, library) ? PageAddresses::libraryUrl(library.baseName).toString() : cdnUrl(library);
    return u"<script src=\""_s + source + u"\"></script>"_s;
}

} // namespace BundledScripts
