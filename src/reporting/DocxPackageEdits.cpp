#include "reporting/DocxPackageEdits.h"

#include "documents/PlainTextDecoder.h"
#include "reporting/OoxmlNames.h"
#include "reporting/XmlTagScanner.h"
#include "reporting/XmlText.h"

#include <QRegularExpression>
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

// UTF-16 by its byte order mark (taken off the data), or by the first two characters of a
// declaration without one ("<?", which XML requires of a part that has no mark).
std::optional<QStringConverter::Encoding> utf16(QByteArrayView &data)
{
    if (data.startsWith(QByteArrayView("\xFF\xFE", 2)) && !data.startsWith(QByteArrayView("\xFF\xFE\0\0", 4))) {
        data = data.sliced(2);
        return QStringConverter::Utf16LE;
    }
    if (data.startsWith(QByteArrayView("\xFE\xFF", 2))) {
        data = data.sliced(2);
        return QStringConverter::Utf16BE;
    }
    if (data.startsWith(QByteArrayView("<\0?\0", 4)))
        return QStringConverter::Utf16LE;
    if (data.startsWith(QByteArrayView("\0<\0?", 4)))
        return QStringConverter::Utf16BE;
    return std::nullopt;
}

// The encoding name of the XML declaration at the start, upper case; empty when there is none.
QByteArray declaredEncoding(QByteArrayView data)
{
    static const QRegularExpression declaration(
        u"^<\\?xml\\s[^?>]*?\\bencoding\\s*=\\s*([\"'])([A-Za-z][A-Za-z0-9._-]*)\\1"_s);
    // The declaration is short; the rest of the part never matters here.
    const QString start = QString::fromLatin1(data.first(std::min<qsizetype>(data.size(), 256)));
    const QRegularExpressionMatch match = declaration.match(start);
    return match.hasMatch() ? match.captured(2).toLatin1().toUpper() : QByteArray();
}

// The text with its declaration saying UTF-8, as it is written back.
QString declaringUtf8(const QString &text)
{
    static const QRegularExpression encoding(u"^(<\\?xml\\s[^?>]*?\\bencoding\\s*=\\s*)([\"'])[^\"']*\\2"_s);
    QString changed = text;
    changed.replace(encoding, u"\\1\\2UTF-8\\2"_s);
    return changed;
}

} // namespace

std::optional<XmlPart> decode(const std::optional<QByteArray> &bytes)
{
    if (!bytes)
        return std::nullopt;
    QByteArrayView data(*bytes);
    XmlPart part;
    QStringDecoder decoder;
    bool utf8 = false;
    if (data.startsWith("\xEF\xBB\xBF")) {
        part.byteOrderMark = data.first(3).toByteArray();
        data = data.sliced(3);
        utf8 = true;
    } else if (const std::optional<QStringConverter::Encoding> unicode = utf16(data)) {
        if (data.size() % 2 != 0)
            return std::nullopt;
        decoder = QStringDecoder(*unicode, QStringConverter::Flag::Stateless);
    } else {
        // Bytes that read as ASCII up to the declaration: its name decides, UTF-8 when it has none.
        const QByteArray name = declaredEncoding(data);
        utf8 = name.isEmpty() || name == "UTF-8" || name == "UTF8";
        // A part naming UTF-16 or UTF-32 that reads as ASCII is not what it says: the decoder
        // stays invalid.
        if (!utf8 && !name.startsWith("UTF-16") && !name.startsWith("UTF-32") && !name.startsWith("UCS"))
            decoder = QStringDecoder(name.constData(), QStringConverter::Flag::Stateless);
    }
    if (utf8)
        decoder = QStringDecoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    std::optional<QString> text = PlainTextDecoder::decodeStrictly(std::move(decoder), data);
    if (!text || PlainTextDecoder::hasUnpairedSurrogate(*text))
        return std::nullopt;
    // Written back as UTF-8, the part must say so; a UTF-8 part stays exactly as it was.
    part.text = utf8 ? *std::move(text) : declaringUtf8(*text);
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
