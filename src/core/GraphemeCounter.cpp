#include "core/GraphemeCounter.h"

#include <QTextBoundaryFinder>

#include <array>
#include <utility>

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

void GraphemeCounter::Running::append(QStringView piece)
{
    QString joined;
    if (m_pendingHighSurrogate && !piece.isEmpty()) {
        joined = QChar(std::exchange(m_pendingHighSurrogate, 0)) + piece;
        piece = joined;
    }
    if (!piece.isEmpty() && piece.back().isHighSurrogate()) {
        m_pendingHighSurrogate = piece.back().unicode();
        piece.chop(1);
    }
    appendUnits(piece);
}

void GraphemeCounter::Running::appendUnits(QStringView piece)
{
    const unsigned char *flags = flagTable();
    const char16_t *units = piece.utf16();
    qsizetype partStart = 0;
    for (qsizetype i = 0; i < piece.size(); ++i) {
        const unsigned char f = flags[units[i]];
        if (m_lastSimple && (f & startsSegment)) {
            appendToOpenSegment(piece.sliced(partStart, i - partStart));
            closeOpenSegment();
            partStart = i;
        }
        m_lastSimple = f & simple;
    }
    appendToOpenSegment(piece.sliced(partStart));
}

void GraphemeCounter::Running::closeOpenSegment()
{
    m_closed += m_openCount;
    m_openCount = 0;
    m_openTail.clear();
    m_openSimple = true;
}

void GraphemeCounter::Running::appendToOpenSegment(QStringView part)
{
    if (part.isEmpty())
        return;
    const unsigned char *flags = flagTable();
    bool partSimple = true;
    for (const QChar unit : part)
        partSimple = partSimple && (flags[unit.unicode()] & simple);

    const qsizetype tailSize = m_openTail.size();
    if (m_openSimple && partSimple) {
        // Simple units never join a neighbour: each one is a character.
        m_openCount += part.size();
    } else {
        // The clusters that end after the old end: count the boundaries the finder sees from the
        // old end on, in the tail and the new part together. The boundary at the old end was
        // counted as the end of the text before; it stands again only if the finder still puts
        // one there.
        const QString joined = m_openTail + part;
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, joined);
        finder.setPosition(tailSize);
        qint64 boundaries = tailSize > 0 && finder.isAtBoundary() ? 1 : 0;
        while (finder.toNextBoundary() != -1)
            ++boundaries;
        m_openCount += boundaries - (tailSize > 0 ? 1 : 0);
    }
    m_openSimple = m_openSimple && partSimple;
    m_openTail += part;
    if (m_openTail.size() > contextUnits) {
        qsizetype from = m_openTail.size() - contextUnits;
        if (QChar::isLowSurrogate(m_openTail.at(from).unicode()))
            ++from; // never start the context inside a surrogate pair
        m_openTail.remove(0, from);
    }
}
