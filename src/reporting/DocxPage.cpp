/*
 * Writes the w:sectPr that gives every document its page size, one margin on all four sides,
 * header and footer distances and column spacing, into a running writer or as markup.
 */
#include "reporting/DocxPage.h"

#include <QXmlStreamWriter>

using namespace Qt::StringLiterals;

namespace DocxPage {

void writeSectionProperties(QXmlStreamWriter &xml)
{
    xml.writeStartElement(u"w:sectPr"_s);
    xml.writeEmptyElement(u"w:pgSz"_s);
    xml.writeAttribute(u"w:w"_s, QString::number(widthTwips));
    xml.writeAttribute(u"w:h"_s, QString::number(heightTwips));
    xml.writeEmptyElement(u"w:pgMar"_s);
    const QString margin = QString::number(marginTwips);
    xml.writeAttribute(u"w:top"_s, margin);
    xml.writeAttribute(u"w:right"_s, margin);
    xml.writeAttribute(u"w:bottom"_s, margin);
    xml.writeAttribute(u"w:left"_s, margin);
    xml.writeAttribute(u"w:header"_s, QString::number(headerDistanceTwips));
    xml.writeAttribute(u"w:footer"_s, QString::number(headerDistanceTwips));
    xml.writeAttribute(u"w:gutter"_s, u"0"_s);
    xml.writeEmptyElement(u"w:cols"_s);
    xml.writeAttribute(u"w:space"_s, u"720"_s);
    xml.writeEndElement();
}

// The writer never starts a document, so the string is the bare w:sectPr with no XML declaration,
// ready to splice into text.
QString sectionPropertiesMarkup()
{
    QString markup;
    QXmlStreamWriter xml(&markup);
    writeSectionProperties(xml);
    return markup;
}

} // namespace DocxPage
