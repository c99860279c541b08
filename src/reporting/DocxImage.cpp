/*
 * Turns PNG bytes into an inline Word picture. pngSize accepts only a PNG that fully decodes
 * within a pixel limit. extent converts its CSS size, or half its pixel size, to EMU and shrinks
 * it to the page's text area. writeDrawing emits wp:inline markup that points at the image through
 * a relationship id.
 */
#include "reporting/DocxImage.h"

#include "reporting/DocxPage.h"
#include "reporting/OoxmlNames.h"
#include "reporting/XmlText.h"

#include <QBuffer>
#include <QImageReader>
#include <QXmlStreamWriter>

#include <cmath>

using namespace Qt::StringLiterals;

namespace DocxImage {

std::optional<QSize> pngSize(const QByteArray &png)
{
    // Bytes without the PNG signature are refused before any decoder is created.
    if (!png.startsWith("\x89PNG\r\n\x1a\n"))
        return std::nullopt;
    QBuffer buffer;
    buffer.setData(png);
    QImageReader reader(&buffer, "png");
    // A header may promise any size; nothing a page draws comes near this.
    const QSize declared = reader.size();
    // The header's size is checked before decoding, multiplied as qint64 so the product can't
    // overflow: 10000 by 10000 passes, while 10001 by 10000 fails.
    if (!declared.isValid() || qint64(declared.width()) * declared.height() > 100'000'000)
        return std::nullopt;
    // A full read catches truncated or corrupt data that the header alone would not reveal.
    const QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return image.size();
}

Extent extent(double cssWidth, double cssHeight, QSize pixels)
{
    double width = cssWidth;
    double height = cssHeight;
    // The negated test also treats NaN as unknown. Unknown CSS size with 800 by 600 pixels gives
    // 400 by 300.
    if (!(width > 0) || !(height > 0)) {
        width = pixels.width() / 2.0;
        height = pixels.height() / 2.0;
    }
    // The minimum of 1 keeps the EMU values nonzero, so the divisions below stay finite.
    width = std::max(width, 1.0);
    height = std::max(height, 1.0);
    double widthEmu = width * DocxPage::emuPerCssPixel;
    double heightEmu = height * DocxPage::emuPerCssPixel;
    // Because the scale is capped at 1, an image is only ever shrunk, and one factor keeps the
    // aspect ratio: 400 by 300 CSS px is 3,810,000 by 2,857,500 EMU, unchanged when that fits.
    const double scale = std::min({1.0, DocxPage::textWidthEmu / widthEmu, DocxPage::textHeightEmu / heightEmu});
    // Rounding never yields less than 1 EMU on either side.
    return {std::max<qint64>(1, std::llround(widthEmu * scale)), std::max<qint64>(1, std::llround(heightEmu * scale))};
}

void writeDrawing(QXmlStreamWriter &xml, const QString &relationshipId, int id, const QString &alt, Extent extent)
{
    const QString cx = QString::number(extent.widthEmu);
    const QString cy = QString::number(extent.heightEmu);
    const QString name = u"Picture "_s + QString::number(id);
    // The same cleaned description and name go into both wp:docPr and pic:cNvPr, together with the
    // shared id.
    const QString description = XmlText::withoutForbidden(alt);

    xml.writeStartElement(u"w:drawing"_s);
    xml.writeStartElement(u"wp:inline"_s);
    for (const QString &distance : {u"distT"_s, u"distB"_s, u"distL"_s, u"distR"_s})
        xml.writeAttribute(distance, u"0"_s);
    xml.writeEmptyElement(u"wp:extent"_s);
    xml.writeAttribute(u"cx"_s, cx);
    xml.writeAttribute(u"cy"_s, cy);
    xml.writeEmptyElement(u"wp:effectExtent"_s);
    for (const QString &side : {u"l"_s, u"t"_s, u"r"_s, u"b"_s})
        xml.writeAttribute(side, u"0"_s);
    xml.writeEmptyElement(u"wp:docPr"_s);
    xml.writeAttribute(u"id"_s, QString::number(id));
    xml.writeAttribute(u"name"_s, name);
    xml.writeAttribute(u"descr"_s, description);
    xml.writeStartElement(u"wp:cNvGraphicFramePr"_s);
    xml.writeEmptyElement(u"a:graphicFrameLocks"_s);
    // Asks Word to keep the aspect ratio when the picture is resized.
    xml.writeAttribute(u"noChangeAspect"_s, u"1"_s);
    xml.writeEndElement();

    xml.writeStartElement(u"a:graphic"_s);
    xml.writeStartElement(u"a:graphicData"_s);
    xml.writeAttribute(u"uri"_s, OoxmlNames::pictureNamespace);
    xml.writeStartElement(u"pic:pic"_s);
    xml.writeStartElement(u"pic:nvPicPr"_s);
    xml.writeEmptyElement(u"pic:cNvPr"_s);
    xml.writeAttribute(u"id"_s, QString::number(id));
    xml.writeAttribute(u"name"_s, name);
    xml.writeAttribute(u"descr"_s, description);
    xml.writeEmptyElement(u"pic:cNvPicPr"_s);
    xml.writeEndElement(); // nvPicPr
    xml.writeStartElement(u"pic:blipFill"_s);
    xml.writeEmptyElement(u"a:blip"_s);
    // The picture's bytes are found through this relationship id, which must name the image part.
    xml.writeAttribute(u"r:embed"_s, relationshipId);
    xml.writeStartElement(u"a:stretch"_s);
    xml.writeEmptyElement(u"a:fillRect"_s);
    xml.writeEndElement();
    xml.writeEndElement(); // blipFill
    xml.writeStartElement(u"pic:spPr"_s);
    xml.writeStartElement(u"a:xfrm"_s);
    xml.writeEmptyElement(u"a:off"_s);
    xml.writeAttribute(u"x"_s, u"0"_s);
    xml.writeAttribute(u"y"_s, u"0"_s);
    xml.writeEmptyElement(u"a:ext"_s);
    // The shape's extent repeats wp:extent so both give the same size.
    xml.writeAttribute(u"cx"_s, cx);
    xml.writeAttribute(u"cy"_s, cy);
    xml.writeEndElement(); // xfrm
    xml.writeStartElement(u"a:prstGeom"_s);
    xml.writeAttribute(u"prst"_s, u"rect"_s);
    xml.writeEmptyElement(u"a:avLst"_s);
    xml.writeEndElement();
    xml.writeEndElement(); // spPr
    xml.writeEndElement(); // pic
    xml.writeEndElement(); // graphicData
    xml.writeEndElement(); // graphic
    xml.writeEndElement(); // inline
    xml.writeEndElement(); // drawing
}

} // namespace DocxImage
