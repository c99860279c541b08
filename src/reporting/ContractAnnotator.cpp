/*
 * Writes a copy of the original DOCX when one is given, otherwise a new document of the text,
 * whose only possible failure is writeFailed.
 */
#include "reporting/ContractAnnotator.h"

#include "reporting/CommentedTextDocument.h"
#include "reporting/DocxCopyAnnotator.h"

AnnotatedContract ContractAnnotator::annotate(const ContractAnnotation &annotation)
{
    if (annotation.originalDocx)
        return DocxCopyAnnotator::annotate(annotation);
    std::optional<QByteArray> docx = CommentedTextDocument::write(annotation);
    if (!docx)
        return {AnnotationFailure::writeFailed, {}};
    return {AnnotationFailure::none, std::move(*docx)};
}
