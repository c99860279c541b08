/*
 * Builds the numbering part for a document's lists. addList records each list and returns its
 * numId. part() writes each recorded list as a w:abstractNum holding all levelCount levels, then a
 * w:num that points at it and overrides the start of the list's own level. Ids line up by
 * position: list i, counted from 0, has abstractNumId i and numId i + 1, which is the number
 * addList returned when that list was appended.
 */
#include "reporting/DocxNumbering.h"

#include "reporting/DocxStyles.h"
#include "reporting/OoxmlNames.h"

#include <QXmlStreamWriter>

using namespace Qt::StringLiterals;

namespace {

void value(QXmlStreamWriter &xml, const QString &name, const QString &value)
{
    xml.writeEmptyElement(name);
    xml.writeAttribute(u"w:val"_s, value);
}

// One w:lvl. Ordered levels show "%N." with N = level + 1, so level 0 reads "1." and level 2 shows
// the third level's counter; bullet levels cycle the three shapes, so level 3 reuses the first.
// Text starts at indentTwips(level) with the number hanging 420 twips to its left: at level 1 the
// text is at 840 and the number at 420.
void writeLevel(QXmlStreamWriter &xml, int level, bool ordered, int start)
{
    // Bullets alternate between three shapes as lists nest, as Word's own do.
    static const QString bullets[] = {u"\u2022"_s, u"\u25E6"_s, u"\u25AA"_s};
    xml.writeStartElement(u"w:lvl"_s);
    xml.writeAttribute(u"w:ilvl"_s, QString::number(level));
    value(xml, u"w:start"_s, QString::number(start));
    value(xml, u"w:numFmt"_s, ordered ? u"decimal"_s : u"bullet"_s);
    value(xml, u"w:lvlText"_s, ordered ? u"%"_s + QString::number(level + 1) + u"."_s : bullets[level % 3]);
    value(xml, u"w:lvlJc"_s, u"left"_s);
    xml.writeStartElement(u"w:pPr"_s);
    xml.writeEmptyElement(u"w:ind"_s);
    xml.writeAttribute(u"w:left"_s, QString::number(DocxNumbering::indentTwips(level)));
    xml.writeAttribute(u"w:hanging"_s, QString::number(DocxNumbering::hangingTwips));
    xml.writeEndElement();
    // Only bullet levels set run fonts; decimal numbers keep the paragraph's.
    if (!ordered) {
        xml.writeStartElement(u"w:rPr"_s);
        xml.writeEmptyElement(u"w:rFonts"_s);
        xml.writeAttribute(u"w:ascii"_s, DocxStyles::latinFont);
        xml.writeAttribute(u"w:hAnsi"_s, DocxStyles::latinFont);
        xml.writeAttribute(u"w:hint"_s, u"default"_s);
        xml.writeEndElement();
    }
    xml.writeEndElement();
}

} // namespace

// A nesting deeper than levelCount allows is clamped, so level 12 lands on 8 and a negative one on
// 0. The id is the count after appending: the first list gets 1, the second 2.
int DocxNumbering::addList(bool ordered, int start, int level)
{
    m_lists.append({ordered, start, std::clamp(level, 0, levelCount - 1)});
    return static_cast<int>(m_lists.size());
}

QByteArray DocxNumbering::part() const
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.writeStartDocument(u"1.0"_s, true);
    xml.writeStartElement(u"w:numbering"_s);
    xml.writeNamespace(OoxmlNames::wordNamespace, u"w"_s);
    // All abstract definitions come before all instances.
    for (qsizetype i = 0; i < m_lists.size(); ++i) {
        const List &list = m_lists[i];
        xml.writeStartElement(u"w:abstractNum"_s);
        xml.writeAttribute(u"w:abstractNumId"_s, QString::number(i));
        // Word merges lists whose definitions share an identifier; each one is its own list.
        value(xml, u"w:nsid"_s, QString::number(0x5A000000u + static_cast<quint32>(i), 16).toUpper());
        value(xml, u"w:multiLevelType"_s, u"hybridMultilevel"_s);
        for (int level = 0; level < levelCount; ++level)
            writeLevel(xml, level, list.ordered, level == list.level ? list.start : 1);
        xml.writeEndElement();
    }
    // Each instance repeats the start as an override on the list's level, so the count restarts
    // for this list.
    for (qsizetype i = 0; i < m_lists.size(); ++i) {
        xml.writeStartElement(u"w:num"_s);
        xml.writeAttribute(u"w:numId"_s, QString::number(i + 1));
        value(xml, u"w:abstractNumId"_s, QString::number(i));
        xml.writeStartElement(u"w:lvlOverride"_s);
        xml.writeAttribute(u"w:ilvl"_s, QString::number(m_lists[i].level));
        value(xml, u"w:startOverride"_s, QString::number(m_lists[i].start));
        xml.writeEndElement();
        xml.writeEndElement();
    }
    xml.writeEndDocument();
    return out;
}
