#include "reporting/DocxWriter.h"

#include "reporting/DocxBodyWriter.h"
#include "reporting/DocxNumbering.h"
#include "reporting/DocxPackage.h"
#include "reporting/DocxPage.h"
#include "reporting/DocxStyles.h"
#include "reporting/OoxmlNames.h"

#include <QXmlStreamWriter>

using namespace Qt::StringLiterals;

std::optional<QByteArray> DocxWriter::write(const ReportDocument &document, const QDateTime &created)
{
    DocxParts parts;
    DocxNumbering numbering;
    {
        QXmlStreamWriter xml(&parts.document);
        xml.writeStartDocument(u"1.0"_s, true);
        xml.writeStartElement(u"w:document"_s);
        xml.writeNamespace(OoxmlNames::wordNamespace, u"w"_s);
        xml.writeNamespace(OoxmlNames::relationshipsNamespace, u"r"_s);
        xml.writeNamespace(OoxmlNames::drawingNamespace, u"wp"_s);
        xml.writeNamespace(OoxmlNames::drawingMainNamespace, u"a"_s);
        xml.writeNamespace(OoxmlNames::pictureNamespace, u"pic"_s);
        xml.writeStartElement(u"w:body"_s);
        DocxBodyWriter body(xml, parts, numbering);
        body.writeBlocks(document.blocks);
        if (!body.wroteAnything() || body.endsWithTable())
            xml.writeEmptyElement(u"w:p"_s);
        DocxPage::writeSectionProperties(xml);
        xml.writeEndElement(); // body
        xml.writeEndDocument();
    }
    parts.styles = DocxStyles::part(document.lang);
    if (!numbering.isEmpty())
        parts.numbering = numbering.part();
    parts.title = document.title;
    parts.creator = u"PactoraReview"_s;
    parts.created = created;
    return DocxPackage::pack(parts);
}
