#include "documents/PdfTextExtractor.h"

#include <QFile>
#include <QRectF>
#include <QStringList>

#include <poppler-qt6.h>

using namespace Qt::StringLiterals;

namespace {

// The area to take text from, in the coordinates poppler measures text in: the visible page
// (the crop box) after its rotation, with the origin at its upper-left corner. Poppler's own
// default (a null rectangle) asks for the crop box in the crop box's unrotated PDF coordinates,
// which drops text near the edges of a page whose boxes do not start at the origin or that is
// turned by 90 or 270 degrees. The margin keeps words that reach over an edge, as pdftotext
// does; text wholly off the page is never collected by poppler in the first place. A page
// without a usable size keeps poppler's default.
QRectF visiblePageArea(const Poppler::Page &page)
{
    const QSizeF size = page.pageSizeF();
    if (!(size.width() > 0 && size.height() > 0))
        return {};
    return QRectF(QPointF(0, 0), size).adjusted(-size.width(), -size.height(), size.width(), size.height());
}

} // namespace

QString PdfTextExtractor::pageText(const Poppler::Page &page)
{
    return page.text(visiblePageArea(page)).trimmed();
}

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
        if (page)
            pages.append(pageText(*page));
    }
    QString text = joinPages(pages);
    if (text.isEmpty())
        return {Outcome::noText, {}};
    return {Outcome::text, std::move(text)};
}

QString PdfTextExtractor::joinPages(const QStringList &pageTexts)
{
    QStringList pages;
    for (const QString &text : pageTexts) {
        if (!text.isEmpty())
            pages.append(text);
    }
    return pages.join(u"\n\n"_s);
}
