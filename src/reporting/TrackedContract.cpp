#include "reporting/TrackedContract.h"

#include "reporting/CommentedTextDocument.h"
#include "reporting/DocxCopyAnnotator.h"
#include "reporting/ZipPackage.h"

#include <algorithm>
#include <numeric>

namespace TrackedContractWriter {

namespace {

TrackedContract failed(AnnotationFailure failure)
{
    return {failure, {}, {}};
}

// The changes written into the copy of `docx`, and which were refused.
struct Revised {
    AnnotationFailure failure = AnnotationFailure::none;
    QByteArray docx;
    QList<std::optional<TrackedRefusal>> refusals;
};

Revised revise(const QByteArray &docx, const TrackedContractRequest &request)
{
    ZipPackage zip(docx);
    if (!zip.isOpen())
        return {AnnotationFailure::unreadableOriginal, {}, {}};
    const std::optional<DocxCopyAnnotator::Body> body = DocxCopyAnnotator::readBody(zip);
    if (!body)
        return {AnnotationFailure::unreadableOriginal, {}, {}};
    if (body->map.text != request.contractText)
        return {AnnotationFailure::originalTextDiffers, {}, {}};

    // Planned in the order of the text, so that of two overlapping passages the earlier is kept.
    Revised revised;
    revised.refusals.resize(request.amendments.size());
    QList<qsizetype> order(request.amendments.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        return request.amendments[a].change.start < request.amendments[b].change.start;
    });
    TrackedChanges changes(body->xml.text, body->map, request.author, request.date);
    for (qsizetype index : order)
        revised.refusals[index] = changes.add(request.amendments[index].change);
    if (!zip.write(body->partName, DocxPackageEdits::XmlPart{changes.result(), body->xml.byteOrderMark}.bytes()))
        return {AnnotationFailure::writeFailed, {}, {}};
    std::optional<QByteArray> bytes = zip.finish();
    if (!bytes)
        return {AnnotationFailure::writeFailed, {}, {}};
    revised.docx = std::move(*bytes);
    return revised;
}

} // namespace

TrackedContract write(const TrackedContractRequest &request)
{
    std::optional<QByteArray> base = request.originalDocx;
    if (!base) {
        ContractAnnotation plain;
        plain.contractText = request.contractText;
        plain.author = request.author;
        plain.initials = request.initials;
        plain.date = request.date;
        plain.title = request.title;
        base = CommentedTextDocument::write(plain);
        if (!base)
            return failed(AnnotationFailure::writeFailed);
    }
    Revised revised = revise(*base, request);
    if (revised.failure != AnnotationFailure::none)
        return failed(revised.failure);

    // The comments and the list go on the revised copy, whose text is the contract with the
    // written amendments accepted: each comment spans its passage as it reads now.
    ContractAnnotation annotation;
    annotation.author = request.author;
    annotation.initials = request.initials;
    annotation.date = request.date;
    annotation.title = request.title;
    annotation.unanchoredHeading = request.refusedHeading;
    QList<qsizetype> written;
    for (qsizetype i = 0; i < request.amendments.size(); ++i) {
        if (revised.refusals[i]) {
            QStringList listing = request.amendments[i].listing;
            listing.append(request.refusalTexts.value(*revised.refusals[i]));
            annotation.unanchoredComments.append(listing);
        } else {
            written.append(i);
        }
    }
    std::sort(written.begin(), written.end(), [&](qsizetype a, qsizetype b) {
        return request.amendments[a].change.start < request.amendments[b].change.start;
    });
    qsizetype copied = 0;
    for (qsizetype i : std::as_const(written)) {
        const PassageChange &change = request.amendments[i].change;
        annotation.contractText += QStringView(request.contractText).sliced(copied, change.start - copied);
        if (!request.amendments[i].comment.isEmpty() && !change.replacement.isEmpty())
            annotation.comments.append(
                {annotation.contractText.size(), change.replacement.size(), request.amendments[i].comment});
        annotation.contractText += change.replacement;
        copied = change.start + change.original.size();
    }
    annotation.contractText += QStringView(request.contractText).sliced(copied);
    if (annotation.comments.isEmpty() && annotation.unanchoredComments.isEmpty())
        return {AnnotationFailure::none, std::move(revised.docx), std::move(revised.refusals)};
    annotation.originalDocx = std::move(revised.docx);
    AnnotatedContract annotated = ContractAnnotator::annotate(annotation);
    if (annotated.failure != AnnotationFailure::none)
        return failed(annotated.failure);
    return {AnnotationFailure::none, std::move(annotated.docx), std::move(revised.refusals)};
}

} // namespace TrackedContractWriter
