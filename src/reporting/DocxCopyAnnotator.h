#pragma once

#include "reporting/ContractAnnotator.h"
#include "reporting/DocxPackageEdits.h"
#include "reporting/DocxTextMap.h"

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

AnnotatedContract annotate(const ContractAnnotation &annotation);

} // namespace DocxCopyAnnotator
