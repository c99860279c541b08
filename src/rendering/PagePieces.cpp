#include "rendering/PagePieces.h"

#include <QFile>
#include <QHash>

using namespace Qt::StringLiterals;

namespace PagePieces {

const QString &piece(const QString &fileName)
{
    // Pieces are compiled in, so a missing one is a build fault; it yields an empty text rather
    // than a crash. Only the UI thread builds pages, so the cache needs no lock.
    static QHash<QString, QString> cache;
    auto it = cache.find(fileName);
    if (it == cache.end()) {
        QFile file(u":/rendering/pages/"_s + fileName);
        QString text;
        if (file.open(QIODevice::ReadOnly))
            text = QString::fromUtf8(file.readAll());
        else
            qWarning("Missing page piece %s", qUtf8Printable(fileName));
        it = cache.insert(fileName, text);
    }
    return *it;
}

QString head(const QString &overflow)
{
    return piece(u"page-head.html"_s) + overflow;
}

QString encodedConstant(const QString &name, const QString &text)
{
    // The decoder is a function declaration, so the script's constants may use it wherever the
    // piece stands in the same script element.
    return piece(u"decode-base64.js"_s) + u"        const "_s + name + u" = decodeBase64Unicode('"_s +
           QString::fromLatin1(text.toUtf8().toBase64()) + u"');\n"_s;
}

} // namespace PagePieces
