#pragma once

#include "reporting/ContractAnnotator.h"
#include "reporting/TrackedChanges.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// An accepted amendment to write as tracked changes: its passage and replacement, the comment
// that says why (its paragraphs; none for no comment), and how it is listed when it cannot be
// written (the reason follows those paragraphs).
struct TrackedAmendment {
    PassageChange change;
    QStringList comment;
    QStringList listing;
};

// Everything a copy of the contract with tracked changes is made from.
struct TrackedContractRequest {
    // Exactly the text the review read, which the passages' positions are in.
    QString contractText;
    QList<TrackedAmendment> amendments;
    // The revisions' and comments' author, the comments' initials, the time of both.
    QString author;
    QString initials;
    QDateTime date;
    // The document's title in its properties (a new document only).
    QString title;
    // The heading of the list of amendments that could not be written, after the contract, and
    // the sentence that says why, for each reason.
    QString refusedHeading;
    QMap<TrackedRefusal, QString> refusalTexts;
    // The user's own DOCX: when given, the result is a copy of it; otherwise a new document of
    // the contract text, one paragraph per line.
    std::optional<QByteArray> originalDocx;
};

struct TrackedContract {
    AnnotationFailure failure = AnnotationFailure::none;
    QByteArray docx; // empty on failure
    // For each amendment, in the order given: nothing when it was written, else why not.
    QList<std::optional<TrackedRefusal>> refusals;
};

// Makes a Word document of the contract in which each amendment is a tracked change (author,
// time) that the other side can accept or reject in Word, with its comment on it; the
// amendments that cannot be written faithfully are listed at the end with why, in the order of
// the text. A copy of the
// user's file differs from it only by those: every other part and byte stays as it was, and the
// original bytes are only read; when the copy cannot be made faithfully it fails (as
// ContractAnnotator does) and the caller makes a new document.
//
// Holds no state and touches no file: it may run on a worker thread.
namespace TrackedContractWriter {

TrackedContract write(const TrackedContractRequest &request);

} // namespace TrackedContractWriter
