#include "documents/PdfTextExtractor.h"

#include <QFile>
#include <QRectF>
#include <QStringList>

#include <poppler-qt6.h>

using namespace Qt::StringLiterals;

PdfTextExtractor::Result PdfTextExtractor::extract(const QString &path)
{
    // Poppler reports a missing or unreadable file just like a damaged one; tell them apart so
    // the user is not told that PDF files are unsupported when the file merely cannot be read.
    if (QFile probe(path); !probe.open(QIODevice::ReadOnly))
        return {Outcome::unreadable, {}};

    // Loading from the path lets poppler read the objects it needs instead of the whole file,
    // which matters for large scanned contracts.
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path);
    if (!document || document->isLocked())
        return {Outcome::cannotOpen, {}};

    QStringList pages;
    const int pageCount = document->numPages();
    for (int index = 0; index < pageCount; ++index) {
        const std::unique_ptr<Poppler::Page> page = document->page(index);
        if (!page)
            continue;
        QString text = page->text(QRectF()).trimmed();
        if (!text.isEmpty())
            pages.append(std::move(text));
    }
    if (pages.isEmpty())
        return {Outcome::noText, {}};
    return {Outcome::text, pages.join(u"\n\n"_s)};
}
