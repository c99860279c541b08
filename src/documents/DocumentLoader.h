#pragma once

#include "core/Records.h"
#include "documents/TokenEstimator.h"

#include <QString>

#include <optional>

// Turns the contract file the user picked (TXT, PDF or DOCX, decided by the extension in any
// letter case) into one plain text with its character count and token estimate.
//
// Holds no state between calls and touches nothing but the given file, so it may run on a worker
// thread; a long PDF takes noticeable time. Every failure is thrown as a ReviewError value.
class DocumentLoader
{
public:
    // Reads the whole file at the local path `from`. With a limit, a document whose estimate exceeds it is refused
    // (an estimate equal to the limit is accepted); without one, no document is refused for size.
    LoadedDocument loadDocument(const QString &from, std::optional<qint64> maxEstimatedTokenCount = std::nullopt) const;

    // The document made of text read some other way (recognised from page images, for example),
    // finished exactly as a loaded file is: line endings unified, trimmed, counted and estimated.
    // Throws emptyDocument for no text and documentTooLarge above the limit, as loadDocument does.
    LoadedDocument documentFromText(DocumentKind kind, QString raw,
                                    std::optional<qint64> maxEstimatedTokenCount = std::nullopt) const;

    // The kind named by the file name's extension, or nothing for any other or no extension.
    static std::optional<DocumentKind> detectDocumentKind(const QString &path);

private:
    QString loadPlainText(const QString &from) const;
    QString loadPDF(const QString &from) const;
    QString loadDocx(const QString &from) const;

    TokenEstimator m_tokenEstimator;
};
