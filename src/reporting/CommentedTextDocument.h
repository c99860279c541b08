#pragma once

#include "reporting/ContractAnnotator.h"

#include <QByteArray>

#include <optional>

// A new Word document of a plain contract text (from a TXT or PDF file, or a DOCX that cannot
// be copied faithfully): one paragraph per line, empty lines kept, the comments as Word
// comments whose ranges may cross lines, overlap and nest, and the unanchored findings at the end.
namespace CommentedTextDocument {

// Nothing when the zip cannot be built.
std::optional<QByteArray> write(const ContractAnnotation &annotation);

} // namespace CommentedTextDocument
