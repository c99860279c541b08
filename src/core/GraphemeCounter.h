#pragma once

#include <QString>
#include <QStringView>

// Counts user-perceived characters (extended grapheme clusters) exactly as QTextBoundaryFinder
// does, but fast on long contracts. Between two units that can never join a cluster (most
// Latin, CJK and punctuation) a boundary is certain, so the text is cut into segments there and
// a segment made only of such units counts one per unit; only segments holding combining marks,
// emoji sequences, Hangul, flags, Indic scripts and the like go through the finder.
//
// The finder's answer inside a segment must not depend on what lies before it. Two kinds of
// context reach back: the grapheme rules that look left (emoji ZWJ sequences, regional
// indicator pairs), which only look through units that can join; and the script runs, because
// the finder tailors Indic, Thai, Tibetan, Myanmar and Khmer runs and punctuation inherits the
// script of the letters before it. So a segment only starts at a letter of an untailored script
// (Latin, Greek, Cyrillic, Han, kana, Bopomofo), which always begins or continues a run of its own.
//
// The same cuts make the count of a text that grows at its end incremental (Running): what lies
// before the last cut is final, and within the open segment behind it only the units appended
// meanwhile and a short stretch before them are looked at again, so a stream counts in time
// linear in its length however it is cut into pieces.
class GraphemeCounter
{
public:
    static qint64 count(QStringView text);

    // The count of a text that is only ever appended to, the same as count() of the whole text
    // with two exceptions that keep a hostile stream linear and that real text does not meet:
    // - a cluster or a syllable of a script the finder tailors that reaches back over more than
    //   `contextUnits` units (thousands of combining marks on one letter, say) is judged by its
    //   last `contextUnits` units;
    // - marks and symbols at the very start of the text, before any letter, are counted by the
    //   plain rules; the finder would give them the script of the first letter that follows,
    //   however late it comes, and tailor them if that script is Indic, Thai or the like.
    class Running
    {
    public:
        static constexpr qsizetype contextUnits = 128;

        void append(QStringView piece);
        // A high surrogate still waiting for its partner is one character of its own, as the
        // finder counts a lone one.
        qint64 count() const { return m_closed + m_openCount + (m_pendingHighSurrogate ? 1 : 0); }
        void clear() { *this = Running(); }

    private:
        void appendUnits(QStringView units);
        void appendToOpenSegment(QStringView part);
        void closeOpenSegment();

        qint64 m_closed = 0;       // clusters of the segments already cut off
        qint64 m_openCount = 0;    // clusters of the open segment
        QString m_openTail;        // the open segment, or its last contextUnits units
        bool m_openSimple = true;  // the open segment holds simple units only
        bool m_lastSimple = false; // the last unit appended is simple
        // A piece may end inside a surrogate pair; the character it begins, and so the boundary
        // before it, is only known once the other half arrives.
        char16_t m_pendingHighSurrogate = 0;
    };

    // The plain QTextBoundaryFinder count, kept as the reference the fast path must match.
    static qint64 countWithBoundaryFinder(QStringView text);

    // True for a UTF-16 unit whose grapheme break property is Other, Control or LF (never CR,
    // Extend, ZWJ, SpacingMark, Prepend, Hangul jamo or syllable, regional indicator); surrogates
    // are never simple. Conservative: a false answer only costs speed.
    static bool cannotJoinCluster(char16_t unit);

private:
    enum Flag : unsigned char { simple = 1, startsSegment = 2 };
    static const unsigned char *flagTable();
};
