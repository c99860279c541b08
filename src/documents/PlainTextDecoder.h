#pragma once

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QStringView>

#include <optional>

// Turns the bytes of a text file into text, or says that they are not text.
//
// A byte-order mark decides the encoding; without one the bytes must be strict UTF-8, or else a
// legacy encoding named by uchardet that decodes them without a single error. Chinese contracts
// in GB18030/GBK or Big5 are the common case of the latter. Bytes with NUL outside UTF-16/32,
// or that no candidate decodes cleanly, are binary: nothing is returned.
class PlainTextDecoder
{
public:
    static std::optional<QString> decode(const QByteArray &bytes);

    // Every byte decoded; nothing when the decoder does not know the encoding or a byte sequence
    // is invalid in it. (Qt's UTF-16 decoder replaces a broken unit silently: ask
    // hasUnpairedSurrogate of its text.)
    static std::optional<QString> decodeStrictly(QStringDecoder decoder, QByteArrayView bytes);
    static bool hasUnpairedSurrogate(QStringView text);

private:
    static std::optional<QString> decodeWithByteOrderMark(const QByteArray &bytes, bool &hadMark);
    static std::optional<QString> decodeLegacy(const QByteArray &bytes);
};
