/*
 * Renders one PDF page to a greyscale PGM for the recognition helper and returns the resolution it
 * used, or 0 if loading, rendering or saving fails.
 */
#include "recognition/PageImage.h"

#include <QImage>

#include <poppler-qt6.h>

#include <cmath>
#include <memory>

int PageImage::render(const QString &pdfPath, int pageIndex, const QString &imagePath)
{
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::load(pdfPath);
    if (!document || document->isLocked())
        return 0;
    // Smooth edges as a scanner gives them; Tesseract's models are trained on such text.
    document->setRenderHint(Poppler::Document::Antialiasing);
    document->setRenderHint(Poppler::Document::TextAntialiasing);
    const std::unique_ptr<Poppler::Page> page = document->page(pageIndex);
    if (!page)
        return 0;
    const QSizeF inches = page->pageSizeF() / 72.0;
    const double area = inches.width() * inches.height();
    int dpi = kDpi;
    // Points are 1/72 in, so a 24 × 36 in page has 864 square inches. At 300 dpi that is about
    // 77.8 million dots, over kMaxDots, so the page is rendered at sqrt(40e6 / 864) ≈ 215 dpi;
    // std::max keeps a vast page above 0.
    if (area * kDpi * kDpi > kMaxDots)
        dpi = std::max(1, int(std::sqrt(kMaxDots / area)));
    const QImage image = page->renderToImage(dpi, dpi);
    if (image.isNull())
        return 0;
    // A failed save also returns 0, so the caller never gets a resolution without an image on
    // disk.
    return image.convertToFormat(QImage::Format_Grayscale8).save(imagePath, "PGM") ? dpi : 0;
}
