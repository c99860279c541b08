#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// Finds the tags of an XML text one after another, with where each begins and ends, so that
// edits can go between them while every other character stays as it was. It follows comments,
// CDATA sections, processing instructions and quoted attribute values, and checks nothing
// else: it runs beside a QXmlStreamReader, which judges well-formedness and whose element
// tokens it matches one to one (QXmlStreamReader's own offsets run ahead of its tokens).
class XmlTagScanner
{
public:
    enum class Kind { start, end, empty, none };
    struct Tag {
        Kind kind = Kind::none;
        qsizetype begin = 0; // the '<'
        qsizetype end = 0;   // after the '>'
        QStringView name;
    };

    explicit XmlTagScanner(QStringView xml)
        : m_xml(xml)
    {}

    // The next start, end or empty-element tag; kind none at the end of the text, or at a
    // document type declaration (which no Word part has).
    Tag next();

    // The text with markup inserted just before the root element's end tag (a root written as
    // an empty element is opened and closed around it); nothing when the text has no root.
    static std::optional<QString> insertBeforeRootEnd(QStringView xml, QStringView markup);

private:
    QStringView m_xml;
    qsizetype m_at = 0;
};
