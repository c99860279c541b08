#pragma once

#include <QList>
#include <QStringView>

#include <functional>

// Where the comments' ranges begin and end in the contract text, and in which order their
// markers go where several meet.
namespace CommentSpans {

// A comment's range over the characters [start, end) of the text.
struct Span {
    int comment = 0; // index into the caller's comments
    qsizetype start = 0;
    qsizetype end = 0;
};

// A place where a range begins (before the character at position) or ends (after the
// character before position).
struct Boundary {
    qsizetype position = 0;
    bool isStart = false;
    int comment = 0;
};

struct Plan {
    QList<Span> spans;
    QList<int> unanchored; // comments whose range holds no character to anchor on
};

// Each span clipped to the text and widened to whole characters (an edge between the two
// halves of a surrogate pair would cut the character in two), then moved inward past the
// characters that cannot carry a range edge (line ends, the tabs between table cells); spans
// left empty are unanchored. A comment never moves to a guessed place.
struct Request {
    qsizetype start = 0;
    qsizetype length = 0;
};
Plan plan(const QList<Request> &requests, QStringView text, const std::function<bool(qsizetype)> &isAnchorable);

// All boundaries in the order their markers are written: by position; at one position ranges
// end before others begin; of ranges ending together, the one that began later ends first, and of
// ranges beginning together the longer one begins first, so nested ranges stay nested.
QList<Boundary> boundaries(const QList<Span> &spans);

} // namespace CommentSpans
