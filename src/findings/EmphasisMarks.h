#pragma once

#include <QString>
#include <QStringView>

// Single-character emphasis (*word* and _word_) taken off a cell's text, in one pass per mark
// and linear in the text's length. A mark opens only when what follows it is not white space
// and what precedes it is not a letter, digit, underscore, the mark itself or a backslash; it
// closes only after something that is not white space and before something that is not a
// letter, digit, underscore or the mark. An opener pairs with the first closer after the
// character that follows it, on the same line; one that finds none stays as it is. So
// "5 * 3", "a*b" and snake_case survive, and "*a *b* c*" loses only its first and third marks.
// Letters and digits here are ASCII, white space is ASCII white space.
namespace EmphasisMarks {

// The text with every emphasis pair of `mark` ('*' or '_') removed, the text inside kept.
QString withoutPairs(QStringView text, QChar mark);

} // namespace EmphasisMarks
