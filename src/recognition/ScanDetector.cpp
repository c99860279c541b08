#include "recognition/ScanDetector.h"

#include "documents/PdfTextExtractor.h"

#include <QFile>
#include <QImage>
#include <QPainter>

#include <poppler-qt6.h>

#include <memory>

namespace {

// Resolution of the look at a page's ink: enough to tell a page of scanned lines from a blank one
// or a few ruled lines, cheap enough for every sparse page of a long document.
constexpr double kInkDpi = 18.0;

int visibleCharacters(const QString &text)
{
    int count = 0;
    for (const QChar c : text)
        count += c.isSpace() ? 0 : 1;
    return count;
}

// Mean darkness of the page with its text boxes painted white: 0 for white, 1 for black.
double inkBesideText(const Poppler::Page &page)
{
    QImage image = page.renderToImage(kInkDpi, kInkDpi);
    if (image.isNull())
        return 0.0;
    image = image.convertToFormat(QImage::Format_Grayscale8);
    {
        QPainter painter(&image);
        const double scale = kInkDpi / 72.0; // text boxes are in points
        for (const std::unique_ptr<Poppler::TextBox> &box : page.textList()) {
            const QRectF area = box->boundingBox();
            painter.fillRect(QRectF(area.topLeft() * scale, area.size() * scale).adjusted(-1, -1, 1, 1), Qt::white);
        }
    }
    qint64 darkness = 0;
    for (int y = 0; y < image.height(); ++y) {
        const uchar *row = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x)
            darkness += 255 - row[x];
    }
    const qint64 pixels = qint64(image.width()) * image.height();
    return pixels > 0 ? double(darkness) / (255.0 * double(pixels)) : 0.0;
}

} // namespace

std::optional<ScanAssessment> ScanDetector::assess(const QString &pdfPath)
{
    if (QFile probe(pdfPath); !probe.open(QIODevice::ReadOnly))
        return std::nullopt;
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::load(pdfPath);
    if (!document || document->isLocked())
        return std::nullopt;
    // Thin rules and small glyphs are shaded by how much of a dot they cover instead of filling
    // whole dots (poppler draws a rule thinner than a dot a full dot wide otherwise: a table's
    // half-point rules would weigh eight times their ink), so the ink measured at a low
    // resolution is the ink on the page.
    document->setRenderHint(Poppler::Document::Antialiasing);
    document->setRenderHint(Poppler::Document::TextAntialiasing);
    document->setRenderHint(Poppler::Document::ThinLineShape);

    ScanAssessment assessment;
    assessment.pageCount = document->numPages();
    for (int index = 0; index < assessment.pageCount; ++index) {
        const std::unique_ptr<Poppler::Page> page = document->page(index);
        QString text = page ? PdfTextExtractor::pageText(*page) : QString();
        const int characters = visibleCharacters(text);
        if (page && characters < kPlentyOfText) {
            const double ink = inkBesideText(*page);
            if (ink >= (characters == 0 ? kInkOfPageWithoutText : kInkBesideSomeText))
                assessment.imagePages.append(index);
        }
        assessment.pageTexts.append(std::move(text));
    }
    return assessment;
}
