#include "rendering/BundledScripts.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace BundledScripts {

QString defaultDirectory()
{
    return QCoreApplication::applicationDirPath() + u"/Resources/Web"_s;
}

std::optional<QString> base64OfScript(const QString &directory, const QString &baseName, qint64 minimumSize,
                                      const QString &placeholderMarker)
{
    QFile file(directory + u'/' + baseName + u".js"_s);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    if (bytes.size() <= minimumSize)
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (!decoder.hasError() && text.contains(placeholderMarker))
        return std::nullopt;
    return QString::fromLatin1(bytes.toBase64());
}

} // namespace BundledScripts
