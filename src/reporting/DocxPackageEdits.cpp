#include "reporting/DocxPackageEdits.h"

#include "reporting/OoxmlNames.h"
#include "reporting/XmlTagScanner.h"
#include "reporting/XmlText.h"

#include <QStringDecoder>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace DocxPackageEdits {

namespace {

// The prefix of the root element as written ("" for a default namespace), for elements added
// to it.
QString rootPrefix(const QString &xml)
{
    XmlTagScanner scanner(xml);
    const XmlTagScanner::Tag root = scanner.next();
    const qsizetype colon = root.name.indexOf(u':');
    return colon < 0 ? QString() : root.name.first(colon).toString() + u':';
}

QString relationship(const QString &prefix, const QString &id, const QString &type, const QString &target)
{
    return u'<' + prefix + "Relationship Id=\""_L1 + XmlText::escaped(id) + "\" Type=\""_L1 + XmlText::escaped(type) +
           "\" Target=\""_L1 + XmlText::escaped(target) + "\"/>"_L1;
}

} // namespace

std::optional<XmlPart> decode(const std::optional<QByteArray> &bytes)
{
    if (!bytes)
        return std::nullopt;
    XmlPart part;
    QByteArrayView data(*bytes);
    if (data.startsWith("\xEF\xBB\xBF")) {
        part.byteOrderMark = data.first(3).toByteArray();
        data = data.sliced(3);
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    part.text = decoder.decode(data);
    if (decoder.hasError())
        return std::nullopt;
    return part;
}

std::optional<Relationships> readRelationships(const QString &xml)
{
    Relationships relationships;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != "Relationship"_L1)
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        relationships.ids.insert(attributes.value("Id"_L1).toString());
        if (attributes.value("Type"_L1) == OoxmlNames::commentsType && !relationships.commentsTarget)
            relationships.commentsTarget = attributes.value("Target"_L1).toString();
    }
    if (reader.hasError())
        return std::nullopt;
    return relationships;
}

QString partOfTarget(const QString &target)
{
    if (target.startsWith(u'/'))
        return target.sliced(1);
    QString path = u"word/"_s + target;
    for (qsizetype up = path.indexOf("/../"_L1); up >= 0; up = path.indexOf("/../"_L1)) {
        const qsizetype parent = path.lastIndexOf(u'/', up - 1);
        path = path.first(parent + 1) + path.sliced(up + 4);
    }
    return path;
}

std::optional<QString> withRelationship(const QString &xml, const QString &id, const QString &type,
                                        const QString &target)
{
    return XmlTagScanner::insertBeforeRootEnd(xml, relationship(rootPrefix(xml), id, type, target));
}

QString relationshipsPart(const QString &id, const QString &type, const QString &target)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<Relationships xmlns=\""_L1 +
           OoxmlNames::packageRelationshipsNamespace + "\">"_L1 + relationship({}, id, type, target) +
           "</Relationships>"_L1;
}

std::optional<QString> withOverride(const QString &xml, const QString &partName, const QString &contentType)
{
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == "Override"_L1 &&
            reader.attributes().value("PartName"_L1).compare(partName, Qt::CaseInsensitive) == 0)
            return xml;
    }
    if (reader.hasError())
        return std::nullopt;
    const QString override = u'<' + rootPrefix(xml) + "Override PartName=\""_L1 + XmlText::escaped(partName) +
                             "\" ContentType=\""_L1 + XmlText::escaped(contentType) + "\"/>"_L1;
    return XmlTagScanner::insertBeforeRootEnd(xml, override);
}

std::optional<QString> headingStyle(const std::optional<XmlPart> &styles)
{
    if (!styles)
        return std::nullopt;
    QXmlStreamReader reader(styles->text);
    QString styleId;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.namespaceUri() != OoxmlNames::wordNamespace)
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        if (reader.name() == "style"_L1) {
            styleId = attributes.value(OoxmlNames::wordNamespace, "type"_L1) == "paragraph"_L1
                          ? attributes.value(OoxmlNames::wordNamespace, "styleId"_L1).toString()
                          : QString();
        } else if (reader.name() == "name"_L1 && !styleId.isEmpty() &&
                   attributes.value(OoxmlNames::wordNamespace, "val"_L1).compare("heading 1"_L1, Qt::CaseInsensitive) ==
                       0) {
            return styleId;
        }
    }
    return std::nullopt;
}

} // namespace DocxPackageEdits
