/*
 * Packs a new Word document into a zip. pack() copies the body's relationships and adds those of
 * styles, settings and, when present, numbering and comments. It then stores the content types,
 * package relationships, core properties and settings it builds here, beside the caller's parts.
 * Numbering and comments are judged present by non-empty bytes in three places, the overrides, the
 * relationships and the zip entries, so a stored part is also declared and linked. A failed write
 * stops the rest and gives nothing.
 */
#include "reporting/DocxPackage.h"

#include "reporting/OoxmlNames.h"
#include "reporting/XmlText.h"
#include "reporting/ZipPackage.h"

#include <QXmlStreamWriter>

using namespace Qt::StringLiterals;

namespace DocxPackage {

namespace {

// An Override names one part by its absolute path, beside the Defaults that go by extension.
void writeOverride(QXmlStreamWriter &xml, const QString &part, const QString &contentType)
{
    xml.writeEmptyElement(u"Override"_s);
    xml.writeAttribute(u"PartName"_s, part);
    xml.writeAttribute(u"ContentType"_s, contentType);
}

// The Defaults cover every .rels and .xml entry, and png only when there are media, since all of
// them are PNG. Overrides then give the main parts their own types, the optional ones only when
// pack() will store them.
QByteArray contentTypes(const DocxParts &parts)
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.writeStartDocument(u"1.0"_s, true);
    xml.writeStartElement(u"Types"_s);
    xml.writeDefaultNamespace(OoxmlNames::contentTypesNamespace);
    xml.writeEmptyElement(u"Default"_s);
    xml.writeAttribute(u"Extension"_s, u"rels"_s);
    xml.writeAttribute(u"ContentType"_s, OoxmlNames::relationshipsContentType);
    xml.writeEmptyElement(u"Default"_s);
    xml.writeAttribute(u"Extension"_s, u"xml"_s);
    xml.writeAttribute(u"ContentType"_s, u"application/xml"_s);
    if (!parts.media.isEmpty()) {
        xml.writeEmptyElement(u"Default"_s);
        xml.writeAttribute(u"Extension"_s, u"png"_s);
        xml.writeAttribute(u"ContentType"_s, u"image/png"_s);
    }
    writeOverride(xml, u"/word/document.xml"_s, OoxmlNames::documentContentType);
    writeOverride(xml, u"/word/styles.xml"_s, OoxmlNames::stylesContentType);
    writeOverride(xml, u"/word/settings.xml"_s, OoxmlNames::settingsContentType);
    if (!parts.numbering.isEmpty())
        writeOverride(xml, u"/word/numbering.xml"_s, OoxmlNames::numberingContentType);
    if (!parts.comments.isEmpty())
        writeOverride(xml, u"/word/comments.xml"_s, OoxmlNames::commentsContentType);
    writeOverride(xml, u"/docProps/core.xml"_s, OoxmlNames::corePropertiesContentType);
    xml.writeEndDocument();
    return out;
}

// The package's own relationships, with ids separate from the document's: rId1 to the main
// document, rId2 to the core properties.
QByteArray packageRelationships()
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.writeStartDocument(u"1.0"_s, true);
    xml.writeStartElement(u"Relationships"_s);
    xml.writeDefaultNamespace(OoxmlNames::packageRelationshipsNamespace);
    xml.writeEmptyElement(u"Relationship"_s);
    xml.writeAttribute(u"Id"_s, u"rId1"_s);
    xml.writeAttribute(u"Type"_s, OoxmlNames::officeDocumentType);
    xml.writeAttribute(u"Target"_s, u"word/document.xml"_s);
    xml.writeEmptyElement(u"Relationship"_s);
    xml.writeAttribute(u"Id"_s, u"rId2"_s);
    xml.writeAttribute(u"Type"_s, OoxmlNames::corePropertiesType);
    xml.writeAttribute(u"Target"_s, u"docProps/core.xml"_s);
    xml.writeEndDocument();
    return out;
}

// Title and creator are written only when set, with characters XML cannot hold removed. Created
// and modified get the same instant: the given one, or the current UTC time when it is invalid,
// written as an ISO 8601 timestamp in UTC.
QByteArray coreProperties(const DocxParts &parts)
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.writeStartDocument(u"1.0"_s, true);
    xml.writeStartElement(u"cp:coreProperties"_s);
    xml.writeNamespace(u"http://schemas.openxmlformats.org/package/2006/metadata/core-properties"_s, u"cp"_s);
    xml.writeNamespace(u"http://purl.org/dc/elements/1.1/"_s, u"dc"_s);
    xml.writeNamespace(u"http://purl.org/dc/terms/"_s, u"dcterms"_s);
    xml.writeNamespace(u"http://www.w3.org/2001/XMLSchema-instance"_s, u"xsi"_s);
    if (!parts.title.isEmpty())
        xml.writeTextElement(u"dc:title"_s, XmlText::withoutForbidden(parts.title));
    if (!parts.creator.isEmpty())
        xml.writeTextElement(u"dc:creator"_s, XmlText::withoutForbidden(parts.creator));
    const QDateTime created = parts.created.isValid() ? parts.created : QDateTime::currentDateTimeUtc();
    for (const QString &name : {u"dcterms:created"_s, u"dcterms:modified"_s}) {
        xml.writeStartElement(name);
        xml.writeAttribute(u"xsi:type"_s, u"dcterms:W3CDTF"_s);
        xml.writeCharacters(created.toUTC().toString(Qt::ISODate));
        xml.writeEndElement();
    }
    xml.writeEndDocument();
    return out;
}

// Without settings Word opens the file in compatibility mode, with its older layout rules.
QByteArray settings()
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.writeStartDocument(u"1.0"_s, true);
    xml.writeStartElement(u"w:settings"_s);
    xml.writeNamespace(OoxmlNames::wordNamespace, u"w"_s);
    // Default tab stops every 420 twips, the same step as list indents.
    xml.writeEmptyElement(u"w:defaultTabStop"_s);
    xml.writeAttribute(u"w:val"_s, u"420"_s);
    xml.writeEmptyElement(u"w:characterSpacingControl"_s);
    xml.writeAttribute(u"w:val"_s, u"compressPunctuation"_s);
    xml.writeStartElement(u"w:compat"_s);
    xml.writeEmptyElement(u"w:compatSetting"_s);
    xml.writeAttribute(u"w:name"_s, u"compatibilityMode"_s);
    xml.writeAttribute(u"w:uri"_s, u"http://schemas.microsoft.com/office/word"_s);
    xml.writeAttribute(u"w:val"_s, u"15"_s);
    xml.writeEndElement();
    // writeEndDocument closes whatever is still open, here w:settings.
    xml.writeEndDocument();
    return out;
}

} // namespace

// Works on a copy, so the caller's relationships stay unchanged. The ones added here follow the
// body's in order: with three body relationships, styles gets rId4 and settings rId5.
std::optional<QByteArray> pack(const DocxParts &parts)
{
    DocxRelationships relationships = parts.relationships;
    relationships.add(OoxmlNames::stylesType, u"styles.xml"_s);
    relationships.add(OoxmlNames::settingsType, u"settings.xml"_s);
    if (!parts.numbering.isEmpty())
        relationships.add(OoxmlNames::numberingType, u"numbering.xml"_s);
    if (!parts.comments.isEmpty())
        relationships.add(OoxmlNames::commentsType, u"comments.xml"_s);

    ZipPackage zip;
    // && stops at the first failed write, and each later step checks written for the same reason.
    bool written = zip.write(u"[Content_Types].xml"_s, contentTypes(parts)) &&
                   zip.write(u"_rels/.rels"_s, packageRelationships()) &&
                   zip.write(u"docProps/core.xml"_s, coreProperties(parts)) &&
                   zip.write(u"word/document.xml"_s, parts.document) && zip.write(u"word/styles.xml"_s, parts.styles) &&
                   zip.write(u"word/settings.xml"_s, settings()) &&
                   zip.write(u"word/_rels/document.xml.rels"_s, relationships.part());
    if (written && !parts.numbering.isEmpty())
        written = zip.write(u"word/numbering.xml"_s, parts.numbering);
    if (written && !parts.comments.isEmpty())
        written = zip.write(u"word/comments.xml"_s, parts.comments);
    // Each image goes under word/media/ by the name the body's relationship targets.
    for (const DocxParts::Media &media : parts.media) {
        if (written)
            written = zip.write(u"word/media/"_s + media.name, media.data);
    }
    // A failed entry gives nothing; otherwise the result is what finish() gives.
    if (!written)
        return std::nullopt;
    return zip.finish();
}

} // namespace DocxPackage
