/*
 * Makes a commented copy of a Word package. readBody decodes word/document.xml and maps its text,
 * and annotate checks that text against the analysed contract. A placer then anchors comment
 * ranges in the body XML, and annotate adds the comment elements, any missing relationship and
 * content-type override, and a closing list of findings that found no anchor. Comment ids continue
 * after the highest one already used in the body or the comments part. The changed parts go to
 * ZipPackage::write before finish() builds the new bytes, and any failure to read, parse or
 * rewrite a part ends the run with no output.
 */
#include "reporting/DocxCopyAnnotator.h"

#include "reporting/CommentSpans.h"
#include "reporting/DocumentXmlAnnotator.h"
#include "reporting/DocxPackageEdits.h"
#include "reporting/DocxTextMap.h"
#include "reporting/OoxmlNames.h"
#include "reporting/UnanchoredFindings.h"
#include "reporting/WordComments.h"
#include "reporting/XmlTagScanner.h"
#include "reporting/ZipPackage.h"

using namespace Qt::StringLiterals;
using DocxPackageEdits::XmlPart;

namespace DocxCopyAnnotator {

namespace {

// As src/documents reads the body: no real contract comes near this.
constexpr qint64 maxPartSize = 64 * 1024 * 1024;

// Every part below is read with maxPartSize as the limit passed to zip.read.
const QString documentPart = u"word/document.xml"_s;
const QString relationshipsPart = u"word/_rels/document.xml.rels"_s;
const QString contentTypesPart = u"[Content_Types].xml"_s;
const QString stylesPart = u"word/styles.xml"_s;

AnnotatedContract failed(AnnotationFailure failure)
{
    return {failure, {}};
}

// The comments part and what it holds: the file's own (kept, added to) or a new one.
struct CommentsPart {
    QString name; // the zip entry
    // Set only when the part is stored in the zip and decodes; contents then holds its parsed
    // comments, whose prefix and highest id the new comments follow.
    std::optional<XmlPart> existing;
    std::optional<WordComments::ExistingPart> contents;
    bool related = false; // word/document.xml already has a relationship to it
};

// When a comments relationship exists, its target is read if it is stored, and a stored part that
// fails to decode or inspect makes the whole copy fail rather than be overwritten. A target that
// is not stored gives a new part under that name, with the relationship already in place.
std::optional<CommentsPart> findComments(const ZipPackage &zip, const DocxPackageEdits::Relationships &relationships)
{
    CommentsPart part;
    part.name = u"word/comments.xml"_s;
    if (relationships.commentsTarget) {
        part.related = true;
        part.name = DocxPackageEdits::partOfTarget(*relationships.commentsTarget);
        // The name as stored in the zip is kept, so the same entry is read now and replaced later.
        if (const std::optional<QString> stored = zip.locate(part.name)) {
            part.name = *stored;
            part.existing = DocxPackageEdits::decode(zip.read(part.name, maxPartSize));
            part.contents = part.existing ? WordComments::inspect(part.existing->text) : std::nullopt;
            if (!part.contents)
                return std::nullopt;
        }
    } else if (zip.locate(part.name)) {
        // Because this name has no relationship from the body, the new comments need one, which
        // annotate adds.
        part.name = u"word/pactoraComments.xml"_s; // a stray part of that name belongs to nobody; leave it be
    }
    return part;
}

} // namespace

std::optional<Body> readBody(const ZipPackage &zip)
{
    // Both the stored name and decoded text are required, and the map must use the
    // WordprocessingML namespace this code writes.
    const std::optional<QString> name = zip.locate(documentPart);
    std::optional<XmlPart> document = DocxPackageEdits::decode(zip.read(documentPart, maxPartSize));
    if (!name || !document)
        return std::nullopt;
    std::optional<DocxTextMap> map = DocxTextMap::build(document->text);
    if (!map || map->wordNamespace != OoxmlNames::wordNamespace)
        return std::nullopt;
    return Body{*name, std::move(*document), std::move(*map)};
}

namespace {

// Requests follow the order of annotation.comments, so plan.spans[i].comment indexes back into it.
// Ids run consecutively in span order: with firstId 5 and three spans, they are 5, 6 and 7.
std::optional<PlacedComments> placeOnQuotes(const ContractAnnotation &annotation, const Body &body, int firstId)
{
    QList<CommentSpans::Request> requests;
    for (const ContractComment &comment : annotation.comments)
        requests.append({comment.start, comment.length});
    DocumentXmlAnnotator annotator(body.xml.text, body.map);
    const CommentSpans::Plan plan =
        CommentSpans::plan(requests, body.map.text, [&annotator](qsizetype at) { return annotator.isAnchorable(at); });
    PlacedComments placed;
    QList<CommentSpans::Span> spans;
    for (qsizetype i = 0; i < plan.spans.size(); ++i) {
        const int id = firstId + static_cast<int>(i);
        spans.append({id, plan.spans[i].start, plan.spans[i].end});
        placed.anchored.append({plan.spans[i].comment, id});
    }
    // All ranges go in one call after every id is assigned; when result() gives nothing, the
    // caller reports the original as unreadable.
    annotator.addRanges(spans);
    placed.unanchored = plan.unanchored;
    const std::optional<QString> xml = annotator.result();
    if (!xml)
        return std::nullopt;
    placed.xml = *xml;
    return placed;
}

} // namespace

AnnotatedContract annotate(const ContractAnnotation &annotation)
{
    return annotate(annotation,
                    [&annotation](const Body &body, int firstId) { return placeOnQuotes(annotation, body, firstId); });
}

AnnotatedContract annotate(const ContractAnnotation &annotation, const CommentPlacer &placer)
{
    // annotation.originalDocx is dereferenced, so it must be set.
    ZipPackage zip(*annotation.originalDocx);
    if (!zip.isOpen())
        return failed(AnnotationFailure::unreadableOriginal);
    const std::optional<Body> body = readBody(zip);
    const std::optional<XmlPart> contentTypes = DocxPackageEdits::decode(zip.read(contentTypesPart, maxPartSize));
    if (!body || !contentTypes)
        return failed(AnnotationFailure::unreadableOriginal);
    const DocxTextMap &map = body->map;
    const XmlPart &document = body->xml;
    // Comment offsets point into the contract text, so the copy is made only when the body's text
    // is exactly that text; otherwise the ranges would land on other words.
    if (map.text != annotation.contractText)
        return failed(AnnotationFailure::originalTextDiffers);

    // A package with no relationships part is treated as having no relationships, but one that
    // exists and doesn't decode fails.
    const std::optional<QString> relationshipsName = zip.locate(relationshipsPart);
    const std::optional<XmlPart> relationshipsXml =
        relationshipsName ? DocxPackageEdits::decode(zip.read(relationshipsPart, maxPartSize)) : std::nullopt;
    if (relationshipsName && !relationshipsXml)
        return failed(AnnotationFailure::unreadableOriginal);
    const std::optional<DocxPackageEdits::Relationships> relationships =
        relationshipsXml ? DocxPackageEdits::readRelationships(relationshipsXml->text)
                         : std::optional(DocxPackageEdits::Relationships());
    if (!relationships)
        return failed(AnnotationFailure::unreadableOriginal);
    const std::optional<CommentsPart> comments = findComments(zip, *relationships);
    if (!comments)
        return failed(AnnotationFailure::unreadableOriginal);

    // The ranges, with ids after every id the file already uses.
    const int firstId = std::max(map.highestCommentId, comments->contents ? comments->contents->highestId : -1) + 1;
    // With the body's highest id at 3 and the comments part's at 7, firstId is 8, so new comments
    // never reuse an id.
    const std::optional<PlacedComments> placed = placer(*body, firstId);
    if (!placed)
        return failed(AnnotationFailure::unreadableOriginal);
    // New elements take the existing part's namespace prefix so they match the root they are
    // inserted under; a new part uses w.
    const WordMarkup commentsWord(comments->contents ? comments->contents->prefix : u"w"_s);
    const CommentAuthor author{annotation.author, annotation.initials, annotation.date};
    QString commentElements;
    for (const auto &[index, id] : placed->anchored)
        commentElements += WordComments::comment(commentsWord, id, author, annotation.comments[index].paragraphs);
    // The closing list holds the placer's listed paragraphs, then the annotation's unanchored
    // comments, then comments the placer could not anchor.
    QList<QStringList> unanchored = placed->listed + annotation.unanchoredComments;
    for (int index : placed->unanchored)
        unanchored.append(annotation.comments[index].paragraphs);
    QString annotated = placed->xml;
    if (!unanchored.isEmpty()) {
        // Every placed edit lies before the body's end: it moved by what they added.
        if (map.bodyEndInsertion < 0)
            return failed(AnnotationFailure::unreadableOriginal);
        const std::optional<QString> heading =
            DocxPackageEdits::headingStyle(DocxPackageEdits::decode(zip.read(stylesPart, maxPartSize)));
        // bodyEndInsertion is an offset in the original XML, so it shifts by how much the placer
        // grew the text: 1000 plus 120 added characters gives 1120.
        annotated.insert(
            map.bodyEndInsertion + annotated.size() - document.text.size(),
            UnanchoredFindings::markup(WordMarkup(map.wordPrefix), annotation.unanchoredHeading, heading, unanchored));
    }

    // The parts that change; every other entry is copied as stored.
    QList<std::pair<QString, QByteArray>> writes{{body->partName, XmlPart{annotated, document.byteOrderMark}.bytes()}};
    // With nothing anchored, the comments part, relationship and content types stay as stored,
    // even when findings were appended to the body.
    if (!placed->anchored.isEmpty()) {
        if (comments->existing) {
            const std::optional<QString> extended =
                XmlTagScanner::insertBeforeRootEnd(comments->existing->text, commentElements);
            if (!extended)
                return failed(AnnotationFailure::unreadableOriginal);
            writes.append({comments->name, XmlPart{*extended, comments->existing->byteOrderMark}.bytes()});
        } else {
            writes.append({comments->name, WordComments::newPart(commentElements)});
        }
        if (!comments->related) {
            // Picks the smallest unused rIdN: with rId1 to rId4 taken, the id is rId5.
            int number = 1;
            while (relationships->ids.contains(u"rId"_s + QString::number(number)))
                ++number;
            const QString id = u"rId"_s + QString::number(number);
            // This runs only without an existing relationship, so the name is one of the two
            // literals under word/, and dropping five characters leaves the target relative to
            // word/.
            const QString target = comments->name.sliced(5); // relative to word/
            if (relationshipsXml) {
                const std::optional<QString> extended =
                    DocxPackageEdits::withRelationship(relationshipsXml->text, id, OoxmlNames::commentsType, target);
                if (!extended)
                    return failed(AnnotationFailure::unreadableOriginal);
                writes.append({*relationshipsName, XmlPart{*extended, relationshipsXml->byteOrderMark}.bytes()});
            } else {
                writes.append({relationshipsPart,
                               DocxPackageEdits::relationshipsPart(id, OoxmlNames::commentsType, target).toUtf8()});
            }
        }
        const std::optional<QString> types =
            DocxPackageEdits::withOverride(contentTypes->text, u'/' + comments->name, OoxmlNames::commentsContentType);
        if (!types)
            return failed(AnnotationFailure::unreadableOriginal);
        // The content types part is written only when withOverride returned different text.
        if (*types != contentTypes->text)
            writes.append({*zip.locate(contentTypesPart), XmlPart{*types, contentTypes->byteOrderMark}.bytes()});
    }
    // Writes any failure as writeFailed, and finish() must succeed before the bytes are returned.
    for (const auto &[name, bytes] : writes) {
        if (!zip.write(name, bytes))
            return failed(AnnotationFailure::writeFailed);
    }
    std::optional<QByteArray> bytes = zip.finish();
    if (!bytes)
        return failed(AnnotationFailure::writeFailed);
    return {AnnotationFailure::none, std::move(*bytes)};
}

} // namespace DocxCopyAnnotator
