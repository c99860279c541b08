#pragma once

#include <QStringView>

// Counts user-perceived characters (extended grapheme clusters) exactly as QTextBoundaryFinder
// does, but fast on long contracts: between two code points that can never join a cluster
// (most Latin, CJK and punctuation) a boundary is certain, so only the stretches around
// combining marks, emoji sequences, Hangul jamo, flags and the like go through the finder.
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
};
