#include "documents/GraphemeCounter.h"

#include <QTextBoundaryFinder>

#include <array>

bool GraphemeCounter::cannotJoinCluster(char16_t u)
{
    // The ranges below hold no combining marks and no Hangul; the gaps between them do, or were
    // simply not worth checking.
    if (u < 0x0300)
        return u != u'\r'; // Basic Latin, Latin-1, Latin Extended-A/B, IPA, spacing modifiers
    if (u < 0x0370)
        return false; // combining diacritical marks
    if (u < 0x0483)
        return true; // Greek, start of Cyrillic
    if (u < 0x1E00)
        return false;
    if (u < 0x1F00)
        return true; // Latin Extended Additional (Vietnamese precomposed letters)
    if (u < 0x2000)
        return false;
    if (u < 0x2070)
        return u != 0x200C && u != 0x200D; // general punctuation; ZWNJ extends, ZWJ joins
    if (u < 0x20D0)
        return true; // super- and subscripts, currency symbols
    if (u < 0x2100)
        return false; // combining marks for symbols
    if (u < 0x2800)
        return true; // letterlike symbols, arrows, maths, technical, boxes, shapes, dingbats
    if (u < 0x3000)
        return false;
    if (u < 0x302A)
        return true; // CJK symbols and punctuation
    if (u < 0x3030)
        return false; // ideographic tone marks
    if (u < 0x3099)
        return true; // rest of CJK punctuation, Hiragana
    if (u < 0x309B)
        return false; // kana voicing marks
    if (u < 0x3130)
        return true; // Katakana, Bopomofo
    if (u < 0x3190)
        return false; // Hangul compatibility jamo
    if (u < 0xA000)
        return true; // kanbun, enclosed CJK, CJK compatibility, CJK ideographs and extension A
    if (u < 0xF900)
        return false; // Yi, Hangul syllables and jamo, surrogates, private use
    if (u < 0xFB00)
        return true; // CJK compatibility ideographs
    if (u < 0xFE10)
        return false;
    if (u < 0xFE20)
        return true; // vertical forms
    if (u < 0xFE30)
        return false; // combining half marks
    if (u < 0xFE50)
        return true; // CJK compatibility forms
    if (u < 0xFF01)
        return false;
    if (u < 0xFF9E)
        return true; // full-width forms, half-width katakana
    return false;
}

qint64 GraphemeCounter::countWithBoundaryFinder(QStringView text)
{
    if (text.isEmpty())
        return 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qint64 clusters = 0;
    while (finder.toNextBoundary() != -1)
        ++clusters;
    return clusters;
}

const unsigned char *GraphemeCounter::flagTable()
{
    // One byte per UTF-16 unit, built once (thread-safe static initialisation).
    static const std::array<unsigned char, 0x10000> table = [] {
        std::array<unsigned char, 0x10000> flags{};
        for (char32_t u = 0; u < 0x10000; ++u) {
            const auto unit = static_cast<char16_t>(u);
            if (!cannotJoinCluster(unit))
                continue;
            flags[u] = simple;
            if (QChar::script(u) > QChar::Script_Common)
                flags[u] |= startsSegment;
        }
        return flags;
    }();
    return table.data();
}

qint64 GraphemeCounter::count(QStringView text)
{
    const unsigned char *flags = flagTable();
    const char16_t *units = text.utf16();
    const qsizetype size = text.size();
    qint64 clusters = 0;
    qsizetype segmentStart = 0;
    bool segmentNeedsFinder = false;
    bool previousSimple = false;
    const auto closeSegment = [&](qsizetype end) {
        clusters += segmentNeedsFinder ? countWithBoundaryFinder(text.sliced(segmentStart, end - segmentStart))
                                       : end - segmentStart;
    };
    for (qsizetype i = 0; i < size; ++i) {
        const unsigned char f = flags[units[i]];
        if (previousSimple && (f & startsSegment)) {
            closeSegment(i);
            segmentStart = i;
            segmentNeedsFinder = false;
        }
        previousSimple = f & simple;
        segmentNeedsFinder |= !previousSimple;
    }
    if (size > segmentStart)
        closeSegment(size);
    return clusters;
}
