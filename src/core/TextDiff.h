#pragma once

#include <QList>
#include <QString>

// The change between two versions of a passage, as a reader wants to see it: only what changed
// is struck through or added, the rest stays as it was. Compared by words: a run of letters or
// digits of an alphabetic script is one word, and every Chinese (or Japanese, Korean) character is
// a word of its own, since those scripts put no spaces between words; any other character is a
// word alone.
namespace TextDiff {

struct Piece {
    enum class Kind { same, removed, added };

    Kind kind = Kind::same;
    QString text;

    friend bool operator==(const Piece &, const Piece &) = default;
};

// Pieces that, read without the added ones, give `before`, and read without the removed ones,
// give `after`. The fewest words are removed and added (Myers' difference algorithm over the words
// between the common beginning and end); neighbours of one kind are joined, and where words are
// replaced the removal comes before the addition. Past a few thousand changed words the middle is
// given as one removal and one addition instead.
QList<Piece> pieces(const QString &before, const QString &after);

} // namespace TextDiff
