#include "findings/MatchText.h"

#include <QChar>
#include <QString>
#include <cstring>
#include <unordered_map>

namespace {

bool kept(char32_t c)
{
    if (QChar::isSpace(c))
        return false;
    switch (QChar::category(c)) {
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    case QChar::Punctuation_Connector:
    case QChar::Punctuation_Dash:
    case QChar::Punctuation_Open:
    case QChar::Punctuation_Close:
    case QChar::Punctuation_InitialQuote:
    case QChar::Punctuation_FinalQuote:
    case QChar::Punctuation_Other:
    case QChar::Other_Control:
    case QChar::Other_Format:
        return false;
    default:
        return true;
    }
}

std::u32string reduced(QStringView segment)
{
    std::u32string out;
    const QString normalized = segment.toString().normalized(QString::NormalizationForm_KC);
    for (qsizetype i = 0; i < normalized.size(); ++i) {
        char32_t c = normalized[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < normalized.size() && normalized[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(normalized[i].unicode(), normalized[i + 1].unicode());
            ++i;
        }
        c = QChar::toCaseFolded(c);
        if (kept(c))
            out += c;
    }
    return out;
}

// Han ideographs are left alone by NFKC and case folding; they are most of a Chinese contract.
bool isPlainIdeograph(char32_t c)
{
    return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF);
}

char32_t codePointAt(QStringView text, qsizetype &i)
{
    const char16_t unit = text[i++].unicode();
    if (QChar::isHighSurrogate(unit) && i < text.size() && text[i].isLowSurrogate())
        return QChar::surrogateToUcs4(unit, text[i++].unicode());
    return unit;
}

} // namespace

MatchText MatchText::of(QStringView text)
{
    MatchText out;
    out.chars.reserve(text.size());
    out.from.reserve(text.size());
    out.to.reserve(text.size());
    // The same few hundred characters recur all through a contract; each is reduced once.
    std::unordered_map<char32_t, std::u32string> reducedOnce;
    const auto append = [&out](const std::u32string &chars, qsizetype from, qsizetype to) {
        for (char32_t c : chars) {
            out.chars += c;
            out.from.push_back(from);
            out.to.push_back(to);
        }
    };

    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype start = i;
        const char32_t c = codePointAt(text, i);
        // A base character and the combining marks after it are normalised together, so that
        // "e" + U+0301 composes like the precomposed "é" does. At most 30 marks at a time (the
        // limit of Unicode's stream-safe text): putting a run of marks in canonical order takes
        // time that grows with the square of its length, and a longer run is no writing anyway.
        bool marks = false;
        for (qsizetype next = i, count = 0; next < text.size() && count < 30; ++count) {
            if (QChar::combiningClass(codePointAt(text, next)) == 0)
                break;
            i = next;
            marks = true;
        }
        if (marks) {
            append(reduced(text.sliced(start, i - start)), start, i);
        } else if (c < 0x80) {
            // ASCII: letters and digits stay (lower case), the symbols $+<=>^`|~ stay, the rest
            // is space or punctuation.
            const char ascii = char(c);
            const bool letterOrDigit = (ascii >= 'a' && ascii <= 'z') || (ascii >= '0' && ascii <= '9');
            const bool upper = ascii >= 'A' && ascii <= 'Z';
            if (letterOrDigit || upper || std::strchr("$+<=>^`|~", ascii) != nullptr) {
                out.chars += upper ? char32_t(ascii - 'A' + 'a') : c;
                out.from.push_back(start);
                out.to.push_back(i);
            }
        } else if (isPlainIdeograph(c)) {
            out.chars += c;
            out.from.push_back(start);
            out.to.push_back(i);
        } else {
            auto known = reducedOnce.find(c);
            if (known == reducedOnce.end())
                known = reducedOnce.emplace(c, reduced(text.sliced(start, i - start))).first;
            append(known->second, start, i);
        }
    }
    return out;
}
