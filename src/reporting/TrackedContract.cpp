/*
 * Turns a request into a Word document in which each amendment is a tracked change, optionally
 * with a comment on it. It hands DocxCopyAnnotator a placer callback that runs TrackedChanges over
 * the body. Without a given DOCX, the trimmed contract text is first written as a new document by
 * CommentedTextDocument, and the passage positions are shifted to match that text. The placer
 * plans the amendments in text order, lists the refused ones with their reason, and numbers
 * comments from the id the annotator passes in. Refusals are returned indexed by the amendments'
 * given order.
 */
#include "reporting/TrackedContract.h"

#include "reporting/CommentedTextDocument.h"
#include "reporting/DocxCopyAnnotator.h"
#include "reporting/WordComments.h"
#include "reporting/WordMarkup.h"

#include <algorithm>
#include <numeric>

namespace TrackedContractWriter {

TrackedContract write(const TrackedContractRequest &given)
{
    TrackedContractRequest request = given;
    if (!request.originalDocx) {
        // A new document reads back as the loader reads any: its text trimmed. The passages are
        // found in that.
        const qsizetype lead = std::find_if(request.contractText.cbegin(), request.contractText.cend(),
                                            [](QChar c) { return !c.isSpace(); }) -
                               request.contractText.cbegin();
        // lead counts the leading whitespace that trimmed() drops, so for "\n\nThe term…" lead is
        // 2 and a passage at 6 moves to 4. Trailing whitespace shifts nothing.
        request.contractText = request.contractText.trimmed();
        for (TrackedAmendment &amendment : request.amendments)
            amendment.change.start -= lead;
    }
    ContractAnnotation annotation;
    annotation.contractText = request.contractText;
    annotation.author = request.author;
    annotation.initials = request.initials;
    annotation.date = request.date;
    annotation.title = request.title;
    annotation.unanchoredHeading = request.refusedHeading;
    annotation.originalDocx = request.originalDocx;
    // The new document is written before any comment is appended to annotation. Its comments, like
    // those of a user's file, are placed only by the placer below.
    if (!annotation.originalDocx) {
        annotation.originalDocx = CommentedTextDocument::write(annotation);
        if (!annotation.originalDocx)
            return {AnnotationFailure::writeFailed, {}, {}};
    }

    // One comment per amendment (its paragraphs may be none: then it gets no comment), placed
    // with the changes in one pass over the body.
    for (const TrackedAmendment &amendment : request.amendments)
        annotation.comments.append({amendment.change.start, amendment.change.original.size(), amendment.comment});

    // Defaults to nullopt for every amendment and is filled by index from inside the placer, which
    // captures it by reference.
    QList<std::optional<TrackedRefusal>> refusals(request.amendments.size());
    const DocxCopyAnnotator::CommentPlacer placer = [&](const DocxCopyAnnotator::Body &body, int firstId) {
        // In the order of the text, so that of two overlapping passages the earlier is kept.
        QList<int> order(request.amendments.size());
        std::iota(order.begin(), order.end(), 0);
        // stable_sort keeps the given order for equal starts: amendments 0 and 1 both at 40 are
        // planned 0 first, so if they overlap, 1 is the one refused.
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return request.amendments[a].change.start < request.amendments[b].change.start;
        });
        TrackedChanges changes(body.xml.text, body.map, request.author, request.date);
        const WordMarkup word(body.map.wordPrefix);
        DocxCopyAnnotator::PlacedComments placed;
        // The id advances only when a comment is actually anchored. Refused amendments, and those
        // without comment paragraphs or text, use no id.
        int id = firstId;
        for (int index : std::as_const(order)) {
            const TrackedAmendment &amendment = request.amendments[index];
            refusals[index] = changes.add(amendment.change);
            if (refusals[index]) {
                // value() gives an empty string when refusalTexts has no sentence for that reason.
                placed.listed.append(amendment.listing + QStringList{request.refusalTexts.value(*refusals[index])});
            } else if (!amendment.comment.isEmpty() &&
                       changes.addComment(amendment.change, WordComments::rangeStart(word, id),
                                          WordComments::rangeEnd(word, id))) {
                placed.anchored.append({index, id++});
            }
        }
        // Read only after every add(), because TrackedChanges keeps references into body and plans
        // all operations before writing.
        placed.xml = changes.result();
        return std::optional(placed);
    };
    AnnotatedContract made = DocxCopyAnnotator::annotate(annotation, placer);
    // On failure neither the docx nor the refusals are returned.
    if (made.failure != AnnotationFailure::none)
        return {made.failure, {}, {}};
    return {AnnotationFailure::none, std::move(made.docx), std::move(refusals)};
}

} // namespace TrackedContractWriter
