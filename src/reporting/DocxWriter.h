#pragma once

#include "reporting/ReportDocument.h"

#include <QByteArray>
#include <QDateTime>

#include <optional>

// Writes a report as a Word document (.docx): the page's blocks in Word's own structures (built-in
// heading styles, real numbering, tables with repeating header rows, inline pictures), on A4,
// with fonts for Chinese and Latin text. Any content gives a document Word and LibreOffice open:
// characters XML cannot carry are dropped, images that do not decode are left out (their
// description stays), links other than http, https and mailto stay plain text.
//
// Holds no state and touches no file: it may run on a worker thread.
class DocxWriter
{
public:
    // The bytes of the file; nothing only when the zip cannot be built (out of memory).
    // created goes into the document's properties; the current time when invalid.
    static std::optional<QByteArray> write(const ReportDocument &document, const QDateTime &created = {});
};
