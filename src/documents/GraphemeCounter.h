#pragma once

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
class GraphemeCounter
{
public:
    static qint64 count(QStringView text);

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
