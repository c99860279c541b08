#pragma once

#include <QString>
#include <QStringList>

namespace Poppler {
class Page;
}

// Extracts the text of a PDF page by page with poppler: each page's text trimmed, pages without
// text skipped, the rest joined by one empty line.
class PdfTextExtractor
{
public:
    enum class Outcome {
        text,       // the joined page text is in `text`
        unreadable, // the file itself could not be read
        cannotOpen, // not a PDF poppler can open, or locked by a password
        noText,     // opened, but no page has any text (a scan, for example)
    };
    struct Result {
        Outcome outcome = Outcome::unreadable;
        QString text;
    };

    static Result extract(const QString &path);

    // One page's text, trimmed, taken from its whole visible area as extract() takes it; for
    // callers that hold the poppler page already (the scan detector, for one).
    static QString pageText(const Poppler::Page &page);
    // The document's text from its pages' texts as extract() makes it: pages without text
    // skipped, the rest joined by one empty line. Empty when no page has text.
    static QString joinPages(const QStringList &pageTexts);
};
