#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One comment on the contract: a span of the contract text (UTF-16 positions, as the quote
// locator gives them) and the paragraphs of the comment.
struct ContractComment {
    qsizetype start = 0;
    qsizetype length = 0;
    QStringList paragraphs;

    friend bool operator==(const ContractComment &, const ContractComment &) = default;
};

// Everything a commented copy of the contract is made from.
struct ContractAnnotation {
    // Exactly the text the review read (and located the findings in).
    QString contractText;
    QList<ContractComment> comments;
    // Findings that were not found in the contract: listed after the contract under
    // unanchoredHeading, each with its paragraphs, never anchored on a guessed place. Comments
    // whose span holds no text to anchor on (out of range, only line ends) join them.
    QList<QStringList> unanchoredComments;
    QString unanchoredHeading;
    QString author;
    QString initials;
    QDateTime date;
    // The document's title in its properties (a new document only).
    QString title;
    // The user's own DOCX: when given, the result is a copy of it with the comments added
    // (the comments' author, initials and date as above).
    std::optional<QByteArray> originalDocx;
};

enum class AnnotationFailure {
    none,
    // The original is not a Word document this can read (not a zip, no readable body, a part
    // in an encoding not known here, Strict OOXML): make a new document instead.
    unreadableOriginal,
    // The original's text is not the contract text given (the file changed since it was read):
    // make a new document instead.
    originalTextDiffers,
    // The zip could not be written (out of memory).
    writeFailed,
};

struct AnnotatedContract {
    AnnotationFailure failure = AnnotationFailure::none;
    QByteArray docx; // empty on failure
};

// Makes a Word document of the contract with the review's findings as Word comments, anchored
// on the passages they quote. With no original DOCX it writes a new document of the text, one
// paragraph per line. With one it writes a copy of the user's file that differs only by the
// comments: runs are split where a range begins or ends (both halves keep their formatting),
// and every other part and byte stays as it was; when that cannot be done faithfully it fails
// and the caller makes a new document. The original bytes are only read.
//
// Holds no state and touches no file: it may run on a worker thread.
class ContractAnnotator
{
public:
    static AnnotatedContract annotate(const ContractAnnotation &annotation);
};
