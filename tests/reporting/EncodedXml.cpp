/*
 * Builds test input bytes from XML text in a chosen encoding. It first makes the XML declaration
 * name that encoding, either by rewriting an existing encoding attribute or by prepending a whole
 * declaration. UTF-16 then goes through one encoder after a byte order mark. Any other encoding is
 * checked one code point at a time by encoding and decoding it.
 */
#include "EncodedXml.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>

using namespace Qt::StringLiterals;

QByteArray encodedXml(const QString &xml, const QByteArray &encoding)
{
    const bool utf16 = encoding.startsWith("UTF-16");
    // Both UTF-16LE and UTF-16BE declare plain "UTF-16", leaving the byte order to the mark
    // written below.
    const QString declared = utf16 ? u"UTF-16"_s : QString::fromLatin1(encoding);
    static const QRegularExpression declaration(u"^<\\?xml[^?]*\\?>"_s);
    static const QRegularExpression name(u"encoding=([\"'])[^\"']*\\1"_s);
    QString text = xml;
    const QRegularExpressionMatch found = declaration.match(text);
    if (found.hasMatch()) {
        QString changed = found.captured();
        changed.replace(name, u"encoding=\""_s + declared + u'"');
        text.replace(0, found.capturedLength(), changed);
    } else {
        text.prepend(u"<?xml version=\"1.0\" encoding=\""_s + declared + u"\"?>"_s);
    }

    if (utf16) {
        const bool big = encoding == "UTF-16BE";
        QStringEncoder encoder(big ? QStringConverter::Utf16BE : QStringConverter::Utf16LE);
        return QByteArray(big ? "\xFE\xFF" : "\xFF\xFE") + QByteArray(encoder.encode(text));
    }
    // One character at a time: what does not come back the same is not in the encoding.
    QByteArray bytes;
    const QList<uint> characters = text.toUcs4();
    for (const uint c : characters) {
        const QString character = QString::fromUcs4(reinterpret_cast<const char32_t *>(&c), 1);
        QStringEncoder encoder(encoding.constData());
        const QByteArray encoded = encoder.encode(character);
        QStringDecoder decoder(encoding.constData());
        const QString back = decoder.decode(encoded);
        // A code point that fails or comes back changed is written as a lowercase hex reference:
        // e.g. U+4E2D in windows-1252 becomes "&#x4e2d;".
        if (!encoder.hasError() && !decoder.hasError() && back == character)
            bytes += encoded;
        else
            bytes += "&#x" + QByteArray::number(c, 16) + ';';
    }
    return bytes;
}
