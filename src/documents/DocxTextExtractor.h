#pragma once

#include <QString>

#include <optional>

// Extracts the body text of a Word (Office Open XML) file: word/document.xml is streamed out
// of the zip container straight into the XML reader. Nothing is returned when the file is not
// a readable zip, lacks the document part, the part is larger than the cap, or its XML is bad.
class DocxTextExtractor
{
public:
    // No real contract comes near this; a document part that claims or delivers more is
    // treated as hostile rather than read.
    static constexpr qint64 defaultMaxDocumentPartSize = 64 * 1024 * 1024;

    explicit DocxTextExtractor(qint64 maxDocumentPartSize = defaultMaxDocumentPartSize)
        : m_maxDocumentPartSize(maxDocumentPartSize)
    {}

    std::optional<QString> extract(const QString &path) const;

private:
    qint64 m_maxDocumentPartSize;
};
