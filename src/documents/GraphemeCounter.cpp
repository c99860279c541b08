#include "documents/GraphemeCounter.h"

#include <QTextBoundaryFinder>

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

qint64 GraphemeCounter::count(QStringView text)
{
    const char16_t *units = text.utf16();
    const qsizetype size = text.size();
    qint64 clusters = 0;
    qsizetype i = 0;
    while (i < size) {
        // Invariant: a cluster boundary lies before position i.
        if (cannotJoinCluster(units[i]) && (i + 1 == size || cannotJoinCluster(units[i + 1]))) {
            ++clusters;
            ++i;
            continue;
        }
        // Hand the finder the stretch up to the next certain boundary. Every rule that looks
        // further left (emoji ZWJ sequences, regional indicator pairs) only looks through units
        // that are not simple, so the stretch carries all the context its boundaries need.
        qsizetype end = i + 1;
        while (end < size && !(cannotJoinCluster(units[end - 1]) && cannotJoinCluster(units[end])))
            ++end;
        clusters += countWithBoundaryFinder(text.sliced(i, end - i));
        i = end;
    }
    return clusters;
}
