#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

#include <optional>

class QXmlStreamWriter;

// An image in the flow of text (w:drawing with wp:inline), the way Word inserts a picture.
namespace DocxImage {

struct Extent {
    qint64 widthEmu = 0;
    qint64 heightEmu = 0;
};

// The pixel size of a PNG that decodes completely; nothing for anything else, so that a
// damaged image is never put into a document.
std::optional<QSize> pngSize(const QByteArray &png);

// The size to show the image at: its CSS size (1 px = 9525 EMU), or half its pixel size when
// the CSS size is unknown (the page draws at twice the size it shows), scaled down, keeping
// the aspect ratio, to fit the page's text area.
Extent extent(double cssWidth, double cssHeight, QSize pixels);

// The w:drawing element of a run. id is unique among the document's drawings. The prefixes wp,
// a, pic and r must be declared on the document's root.
void writeDrawing(QXmlStreamWriter &xml, const QString &relationshipId, int id, const QString &alt, Extent extent);

} // namespace DocxImage
