#pragma once

#include <QString>

class QXmlStreamWriter;

// The page every written document uses: A4 portrait with 2.54 cm margins all round, the
// Word default outside North America. Lengths in twips (1/1440 inch) and, for drawings, EMU.
namespace DocxPage {

constexpr int widthTwips = 11906;
constexpr int heightTwips = 16838;
constexpr int marginTwips = 1440;
constexpr int headerDistanceTwips = 720;
constexpr int textWidthTwips = widthTwips - 2 * marginTwips;
constexpr int textHeightTwips = heightTwips - 2 * marginTwips;

constexpr qint64 emuPerTwip = 635;
constexpr qint64 emuPerCssPixel = 9525;
constexpr qint64 textWidthEmu = textWidthTwips * emuPerTwip;
constexpr qint64 textHeightEmu = textHeightTwips * emuPerTwip;

// w:sectPr with the page size and margins; the last child of w:body.
void writeSectionProperties(QXmlStreamWriter &xml);
// The same as markup with the prefix "w", for documents written as text.
QString sectionPropertiesMarkup();

} // namespace DocxPage
