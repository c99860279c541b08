#include "documents/PlainTextDecoder.h"

#include <QStringDecoder>

#include <uchardet/uchardet.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// uchardet learns little after the first few megabytes; decoding still checks every byte.
constexpr qsizetype detectionSampleSize = 4 * 1024 * 1024;

// The bytes are the whole file: a sequence cut off at the end is an error, not state kept for
// more input that never comes.
constexpr auto wholeInput = QStringConverter::Flag::Stateless;

bool isValidUtf32(QByteArrayView bytes, bool bigEndian)
{
    if (bytes.size() % 4 != 0)
        return false;
    for (qsizetype at = 0; at < bytes.size(); at += 4) {
        const auto b = [&](int k) { return static_cast<char32_t>(static_cast<unsigned char>(bytes[at + k])); };
        const char32_t value =
            bigEndian ? (b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3)) : (b(3) << 24 | b(2) << 16 | b(1) << 8 | b(0));
        if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            return false;
    }
    return true;
}

// Qt's UTF-16 and UTF-32 decoders replace broken units without reporting an error; a file whose
// byte-order mark promises UTF-16/32 must really be it.
std::optional<QString> decodeUnicode(QStringConverter::Encoding encoding, QByteArrayView payload)
{
    switch (encoding) {
    case QStringConverter::Utf16LE:
    case QStringConverter::Utf16BE:
        if (payload.size() % 2 != 0)
            return std::nullopt;
        break;
    case QStringConverter::Utf32LE:
    case QStringConverter::Utf32BE:
        if (!isValidUtf32(payload, encoding == QStringConverter::Utf32BE))
            return std::nullopt;
        break;
    default:
        break;
    }
    std::optional<QString> text = PlainTextDecoder::decodeStrictly(QStringDecoder(encoding, wholeInput), payload);
    if (text && PlainTextDecoder::hasUnpairedSurrogate(*text))
        return std::nullopt;
    return text;
}

bool containsNul(QStringView text)
{
    return text.contains(QChar(u'\0'));
}

// A legacy guess is kept only if the result reads like text: control characters other than
// the usual white space (or DOS's end-of-file mark) mean the guess, or the file, is wrong.
bool looksLikeText(QStringView text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 && u != u'\t' && u != u'\n' && u != 0x0B && u != 0x0C && u != u'\r' && u != 0x1A)
            return false;
        if (u >= 0x7F && u <= 0x9F)
            return false;
    }
    return true;
}

bool isCjk(char16_t u)
{
    return (u >= 0x3000 && u <= 0x303F)     // CJK punctuation
           || (u >= 0x3400 && u <= 0x4DBF)  // extension A
           || (u >= 0x4E00 && u <= 0x9FFF)  // unified ideographs
           || (u >= 0xF900 && u <= 0xFAFF)  // compatibility ideographs
           || (u >= 0xFF00 && u <= 0xFFEF)  // full-width forms
           || (u >= 0x2010 && u <= 0x2027); // quotes, dashes and ellipsis of Chinese text
}

// True when every character outside ASCII is a Chinese character or Chinese punctuation and
// there is at least one of them.
bool isChineseText(QStringView text)
{
    bool sawCjk = false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80)
            continue;
        if (!isCjk(u))
            return false;
        sawCjk = true;
    }
    return sawCjk;
}

bool isMultiByteEncoding(const QByteArray &name)
{
    const QByteArray upper = name.toUpper();
    for (const char *family : {"UTF", "GB", "BIG5", "EUC", "SHIFT_JIS", "ISO-2022", "HZ"}) {
        if (upper.startsWith(family))
            return true;
    }
    return false;
}

QByteArray detectEncoding(const QByteArray &bytes)
{
    std::unique_ptr<uchardet, decltype(&uchardet_delete)> detector(uchardet_new(), &uchardet_delete);
    if (!detector)
        return {};
    const qsizetype sample = std::min(bytes.size(), detectionSampleSize);
    if (uchardet_handle_data(detector.get(), bytes.constData(), static_cast<size_t>(sample)) != 0)
        return {};
    uchardet_data_end(detector.get());
    return QByteArray(uchardet_get_charset(detector.get()));
}

} // namespace

std::optional<QString> PlainTextDecoder::decodeStrictly(QStringDecoder decoder, QByteArrayView bytes)
{
    if (!decoder.isValid())
        return std::nullopt;
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

bool PlainTextDecoder::hasUnpairedSurrogate(QStringView text)
{
    const char16_t *units = text.utf16();
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        if (QChar::isHighSurrogate(units[i]) && i + 1 < size && QChar::isLowSurrogate(units[i + 1]))
            ++i;
        else if (QChar::isSurrogate(units[i]))
            return true;
    }
    return false;
}

std::optional<QString> PlainTextDecoder::decode(const QByteArray &bytes)
{
    bool hadMark = false;
    std::optional<QString> text = decodeWithByteOrderMark(bytes, hadMark);
    if (hadMark) {
        if (!text || containsNul(*text))
            return std::nullopt;
        return text;
    }
    if (bytes.contains('\0'))
        return std::nullopt;
    if (text = decodeStrictly(QStringDecoder(QStringDecoder::Utf8, wholeInput), bytes); text)
        return text;
    return decodeLegacy(bytes);
}

std::optional<QString> PlainTextDecoder::decodeWithByteOrderMark(const QByteArray &bytes, bool &hadMark)
{
    struct Mark {
        QByteArrayView bytes;
        QStringConverter::Encoding encoding;
    };
    // UTF-32 LE before UTF-16 LE: its mark begins with the UTF-16 LE mark.
    static const Mark marks[] = {
        {QByteArrayView("\xFF\xFE\x00\x00", 4), QStringConverter::Utf32LE},
        {QByteArrayView("\x00\x00\xFE\xFF", 4), QStringConverter::Utf32BE},
        {QByteArrayView("\xEF\xBB\xBF", 3), QStringConverter::Utf8},
        {QByteArrayView("\xFF\xFE", 2), QStringConverter::Utf16LE},
        {QByteArrayView("\xFE\xFF", 2), QStringConverter::Utf16BE},
    };
    for (const Mark &mark : marks) {
        if (bytes.startsWith(mark.bytes)) {
            hadMark = true;
            return decodeUnicode(mark.encoding, QByteArrayView(bytes).sliced(mark.bytes.size()));
        }
    }
    hadMark = false;
    return std::nullopt;
}

std::optional<QString> PlainTextDecoder::decodeLegacy(const QByteArray &bytes)
{
    const QByteArray guess = detectEncoding(bytes);
    std::optional<QString> guessed;
    if (!guess.isEmpty()) {
        guessed = decodeStrictly(QStringDecoder(guess.constData(), wholeInput), bytes);
        if (guessed && !looksLikeText(*guessed))
            guessed.reset();
    }
    if (guessed && isMultiByteEncoding(guess))
        return guessed;

    // uchardet misjudges short Chinese files (two characters in GB18030 come back as Greek):
    // when it names no multi-byte encoding and the bytes are clean GB18030 that reads as
    // Chinese, GB18030 wins.
    if (std::optional<QString> chinese = decodeStrictly(QStringDecoder("GB18030", wholeInput), bytes);
        chinese && isChineseText(*chinese) && looksLikeText(*chinese)) {
        return chinese;
    }
    return guessed;
}
