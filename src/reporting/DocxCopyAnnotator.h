#pragma once

#include "reporting/ContractAnnotator.h"
#include "reporting/DocxPackageEdits.h"
#include "reporting/DocxTextMap.h"

#include <functional>

class ZipPackage;

// The commented copy of the user's own DOCX: word/document.xml gets the comment ranges,
// word/comments.xml is created (or the file's own comments are kept and new ones added with
// fresh ids), and the relationship and content type of the comments are added when missing.
// Every other entry of the zip is copied as stored.
namespace DocxCopyAnnotator {

// The body of a Word file: its part's name and XML, and the text map of it.
struct Body {
    QString partName;
    DocxPackageEdits::XmlPart xml;
    DocxTextMap map;
};
// Nothing when it has no body this can read (none, an encoding not known here, not well formed,
// Strict OOXML, which names its relationships differently: rare, and made as a new document).
std::optional<Body> readBody(const ZipPackage &zip);

// The comments anchored on their quotes (DocumentXmlAnnotator).
AnnotatedContract annotate(const ContractAnnotation &annotation);

// Where a body's comments went: the body's XML with their ranges (and whatever else the placer
// changed, all before the body's end), the comments anchored (their index in the annotation's
// comments and the id given), those that found no place, and paragraphs to list at the end before
// any unanchored findings.
struct PlacedComments {
    QString xml;
    QList<std::pair<int, int>> anchored;
    QList<int> unanchored;
    QList<QStringList> listed;
};
// Places the annotation's comments in the body, their ids from firstId on; nothing when the body
// cannot be written.
using CommentPlacer = std::function<std::optional<PlacedComments>(const Body &body, int firstId)>;
// The copy with the comments where the placer put them; the rest as annotate() above.
AnnotatedContract annotate(const ContractAnnotation &annotation, const CommentPlacer &placer);

} // namespace DocxCopyAnnotator
