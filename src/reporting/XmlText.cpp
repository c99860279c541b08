/*
 * Filters and escapes text for XML 1.0. isAllowed judges one code point, withoutForbidden walks
 * the text by code point and drops those it refuses, and escaped runs that filter first and then
 * writes markup and whitespace characters as references.
 */
#include "reporting/XmlText.h"

using namespace Qt::StringLiterals;

namespace XmlText {

bool isAllowed(char32_t c)
{
    // Below the space only tab, line feed and carriage return are legal, so U+0007 or U+001B is
    // dropped.
    if (c < 0x20)
        return c == 0x9 || c == 0xA || c == 0xD;
    if (c < 0xD800)
        return true;
    if (c < 0xE000)
        return false; // a surrogate on its own
    if (c < 0x10000)
        return c != 0xFFFE && c != 0xFFFF;
    // Supplementary planes are allowed up to U+10FFFF, the last code point.
    return c <= 0x10FFFF;
}

QString withoutForbidden(QStringView text)
{
    QString result;
    bool copying = false;
    const qsizetype size = text.size();
    for (qsizetype at = 0; at < size;) {
        const QChar c = text[at];
        qsizetype width = 1;
        bool allowed;
        // A high surrogate followed by a low one is judged as one code point. An unpaired half
        // reaches isAllowed alone and falls in the rejected range 0xD800–0xDFFF.
        if (c.isHighSurrogate() && at + 1 < size && text[at + 1].isLowSurrogate()) {
            width = 2;
            allowed = isAllowed(QChar::surrogateToUcs4(c, text[at + 1]));
        } else {
            allowed = isAllowed(c.unicode());
        }
        if (!allowed && !copying) {
            // The first character to drop: from here on the result is built.
            copying = true;
            result.reserve(size);
            result += text.first(at);
        }
        if (copying && allowed)
            result += text.sliced(at, width);
        at += width;
    }
    // When nothing had to go, result was never built and a plain copy is returned.
    return copying ? result : text.toString();
}

QString escaped(QStringView text)
{
    const QString clean = withoutForbidden(text);
    QString result;
    // One eighth of extra room is reserved for the references that lengthen the text.
    result.reserve(clean.size() + clean.size() / 8);
    for (const QChar c : clean) {
        switch (c.unicode()) {
        case u'&':
            result += "&amp;"_L1;
            break;
        case u'<':
            result += "&lt;"_L1;
            break;
        case u'>':
            result += "&gt;"_L1;
            break;
        case u'"':
            result += "&quot;"_L1;
            break;
        case u'\t':
            result += "&#9;"_L1;
            break;
        case u'\n':
            result += "&#10;"_L1;
            break;
        case u'\r':
            result += "&#13;"_L1;
            break;
        default:
            result += c;
        }
    }
    return result;
}

} // namespace XmlText
