/*
 * Streams word/document.xml out of the zip container in chunks into DocxBodyText and returns its
 * finished text, or nothing when the entry cannot be opened or read.
 */
#include "documents/DocxTextExtractor.h"

#include "documents/DocxBodyText.h"
#include "documents/ZipEntryReader.h"

std::optional<QString> DocxTextExtractor::extract(const QString &path) const
{
    // The size cap goes to the entry reader, which reports failed rather than exceeding it.
    ZipEntryReader entry(path, "word/document.xml", m_maxDocumentPartSize);
    if (!entry.isOpen())
        return std::nullopt;
    DocxBodyText body;
    QByteArray chunk;
    for (;;) {
        switch (entry.readChunk(chunk)) {
        case ZipEntryReader::Status::chunk:
            // Each chunk is parsed as it arrives, so the XML is never held whole.
            body.addData(chunk);
            break;
        case ZipEntryReader::Status::end:
            return body.finish();
        case ZipEntryReader::Status::failed:
            return std::nullopt;
        }
    }
}
