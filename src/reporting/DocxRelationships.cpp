/*
 * Hands out ids for the main document's relationships in the order they are added, and writes them
 * as its relationships part.
 */
#include "reporting/DocxRelationships.h"

#include "reporting/OoxmlNames.h"

#include <QXmlStreamWriter>

using namespace Qt::StringLiterals;

// Ids count from 1 by position, so the third added gets rId3. Nothing checks for an earlier equal
// type and target, so adding the same one twice gives two ids.
QString DocxRelationships::add(const QString &type, const QString &target, bool external)
{
    const QString id = u"rId"_s + QString::number(m_relationships.size() + 1);
    m_relationships.append({id, type, target, external});
    return id;
}

QByteArray DocxRelationships::part() const
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.writeStartDocument(u"1.0"_s, true);
    xml.writeStartElement(u"Relationships"_s);
    xml.writeDefaultNamespace(OoxmlNames::packageRelationshipsNamespace);
    for (const Relationship &relationship : m_relationships) {
        xml.writeEmptyElement(u"Relationship"_s);
        xml.writeAttribute(u"Id"_s, relationship.id);
        xml.writeAttribute(u"Type"_s, relationship.type);
        xml.writeAttribute(u"Target"_s, relationship.target);
        if (relationship.external)
            xml.writeAttribute(u"TargetMode"_s, u"External"_s);
    }
    xml.writeEndDocument();
    return out;
}
