#pragma once

#include "reporting/ContractAnnotator.h"

// The commented copy of the user's own DOCX: word/document.xml gets the comment ranges,
// word/comments.xml is created (or the file's own comments are kept and new ones added with
// fresh ids), and the relationship and content type of the comments are added when missing.
// Every other entry of the zip is copied as stored.
namespace DocxCopyAnnotator {

AnnotatedContract annotate(const ContractAnnotation &annotation);

} // namespace DocxCopyAnnotator
