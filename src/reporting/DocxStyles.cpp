/*
 * Writes the styles part in one pass: document defaults for fonts, colour, size, language and
 * spacing, then paragraph, character and table styles. Each w:style is opened by startStyle and
 * closed by the writer of its properties. Style ids come from the namespace's declared names, so
 * the body must refer to those same ids; colours come from the report palette. Every paragraph
 * style but Normal is based on Normal, the other character styles on DefaultParagraphFont and the
 * grid on TableNormal, so each inherits the defaults and changes only what it sets.
 */
#include "reporting/DocxStyles.h"

#include "reporting/OoxmlNames.h"
#include "reporting/ReportColours.h"

#include <QRegularExpression>
#include <QXmlStreamWriter>

using namespace Qt::StringLiterals;

namespace DocxStyles {

namespace {

using ReportColours::palette;

// A null value leaves w:val out, which gives flag elements such as w:qFormat and w:semiHidden.
void empty(QXmlStreamWriter &xml, const QString &name, const QString &value = {})
{
    xml.writeEmptyElement(name);
    if (!value.isNull())
        xml.writeAttribute(u"w:val"_s, value);
}

// Starts a w:style; the caller writes its properties and ends it.
void startStyle(QXmlStreamWriter &xml, const QString &type, const QString &id, const QString &name,
                const QString &basedOn = {}, bool isDefault = false)
{
    // Default flag and id sit on w:style itself; name and basedOn are its first children, ahead of
    // the properties the caller adds.
    xml.writeStartElement(u"w:style"_s);
    xml.writeAttribute(u"w:type"_s, type);
    if (isDefault)
        xml.writeAttribute(u"w:default"_s, u"1"_s);
    xml.writeAttribute(u"w:styleId"_s, id);
    empty(xml, u"w:name"_s, name);
    if (!basedOn.isEmpty())
        empty(xml, u"w:basedOn"_s, basedOn);
}

// One font for ASCII, high ANSI and complex script, the other only for East Asian text.
void fonts(QXmlStreamWriter &xml, const QString &latin, const QString &eastAsian)
{
    xml.writeEmptyElement(u"w:rFonts"_s);
    xml.writeAttribute(u"w:ascii"_s, latin);
    xml.writeAttribute(u"w:eastAsia"_s, eastAsian);
    xml.writeAttribute(u"w:hAnsi"_s, latin);
    xml.writeAttribute(u"w:cs"_s, latin);
}

void spacing(QXmlStreamWriter &xml, int before, int after, int line = 0)
{
    xml.writeEmptyElement(u"w:spacing"_s);
    xml.writeAttribute(u"w:before"_s, QString::number(before));
    xml.writeAttribute(u"w:after"_s, QString::number(after));
    if (line > 0) {
        xml.writeAttribute(u"w:line"_s, QString::number(line));
        xml.writeAttribute(u"w:lineRule"_s, u"auto"_s);
    }
}

void shading(QXmlStreamWriter &xml, const QString &fill)
{
    xml.writeEmptyElement(u"w:shd"_s);
    xml.writeAttribute(u"w:val"_s, u"clear"_s);
    xml.writeAttribute(u"w:color"_s, u"auto"_s);
    xml.writeAttribute(u"w:fill"_s, fill);
}

// Size is in eighths of a point and space in points, as the standard has it, so 18 is a 2.25 pt
// bar.
void border(QXmlStreamWriter &xml, const QString &side, int size, int space, const QString &color)
{
    xml.writeEmptyElement(side);
    xml.writeAttribute(u"w:val"_s, u"single"_s);
    xml.writeAttribute(u"w:sz"_s, QString::number(size));
    xml.writeAttribute(u"w:space"_s, QString::number(space));
    xml.writeAttribute(u"w:color"_s, color);
}

// A language tag as Word writes it; anything else falls back to US English.
QString languageTag(const QString &lang)
{
    // Two or three letters, then optional subtags of 2 to 8 letters or digits: "de", "pt-BR" and
    // "zh-Hant-TW" pass, "english" falls back.
    static const QRegularExpression tag(u"^[A-Za-z]{2,3}(-[A-Za-z0-9]{2,8})*$"_s);
    return tag.match(lang).hasMatch() ? lang : u"en-US"_s;
}

// Sizes are half-points, so 21 is 10.5 pt. Only the main language depends on lang; the East Asian
// and bidi ones are fixed. Paragraphs get 6 pt after and 1.2 lines unless a style changes them.
void writeDefaults(QXmlStreamWriter &xml, const QString &lang)
{
    xml.writeStartElement(u"w:docDefaults"_s);
    xml.writeStartElement(u"w:rPrDefault"_s);
    xml.writeStartElement(u"w:rPr"_s);
    fonts(xml, latinFont, eastAsianFont);
    empty(xml, u"w:color"_s, palette.text.toString());
    empty(xml, u"w:sz"_s, u"21"_s);
    empty(xml, u"w:szCs"_s, u"21"_s);
    xml.writeEmptyElement(u"w:lang"_s);
    xml.writeAttribute(u"w:val"_s, languageTag(lang));
    xml.writeAttribute(u"w:eastAsia"_s, u"zh-CN"_s);
    xml.writeAttribute(u"w:bidi"_s, u"ar-SA"_s);
    xml.writeEndElement(); // rPr
    xml.writeEndElement(); // rPrDefault
    xml.writeStartElement(u"w:pPrDefault"_s);
    xml.writeStartElement(u"w:pPr"_s);
    spacing(xml, 0, 120, 288);
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndElement(); // docDefaults
}

void writeHeadings(QXmlStreamWriter &xml)
{
    // Half-points: 16, 14, 13, 12, 11 and 10.5 pt.
    static const int sizes[] = {32, 28, 26, 24, 22, 21};
    // Ids are headingPrefix plus the level and names run "heading 1" to "heading 6"; outlineLvl is
    // the level minus one, so heading 1 is outline level 0.
    for (int level = 1; level <= 6; ++level) {
        startStyle(xml, u"paragraph"_s, headingPrefix + QString::number(level), u"heading "_s + QString::number(level),
                   u"Normal"_s);
        empty(xml, u"w:next"_s, u"Normal"_s);
        empty(xml, u"w:uiPriority"_s, u"9"_s);
        empty(xml, u"w:qFormat"_s);
        xml.writeStartElement(u"w:pPr"_s);
        // Keeps a heading on the page of the paragraph after it and its own lines together.
        empty(xml, u"w:keepNext"_s);
        empty(xml, u"w:keepLines"_s);
        // Levels 1 and 2 get 18 pt before, deeper ones 12 pt; each gets 6 pt after.
        spacing(xml, level <= 2 ? 360 : 240, 120);
        empty(xml, u"w:outlineLvl"_s, QString::number(level - 1));
        xml.writeEndElement();
        xml.writeStartElement(u"w:rPr"_s);
        empty(xml, u"w:b"_s);
        empty(xml, u"w:bCs"_s);
        empty(xml, u"w:color"_s, palette.heading.toString());
        empty(xml, u"w:sz"_s, QString::number(sizes[level - 1]));
        empty(xml, u"w:szCs"_s, QString::number(sizes[level - 1]));
        xml.writeEndElement();
        xml.writeEndElement();
    }
}

void writeParagraphStyles(QXmlStreamWriter &xml)
{
    // The default paragraph style sets nothing of its own, so it takes everything from
    // docDefaults.
    startStyle(xml, u"paragraph"_s, u"Normal"_s, u"Normal"_s, {}, true);
    empty(xml, u"w:qFormat"_s);
    xml.writeEndElement();

    writeHeadings(xml);

    startStyle(xml, u"paragraph"_s, quote, u"Quote"_s, u"Normal"_s);
    empty(xml, u"w:uiPriority"_s, u"29"_s);
    empty(xml, u"w:qFormat"_s);
    xml.writeStartElement(u"w:pPr"_s);
    xml.writeStartElement(u"w:pBdr"_s);
    // A 2.25 pt bar 8 pt left of the text, which is indented 567 twips, about 1 cm.
    border(xml, u"w:left"_s, 18, 8, palette.quoteBar.toString());
    xml.writeEndElement();
    xml.writeEmptyElement(u"w:ind"_s);
    xml.writeAttribute(u"w:left"_s, u"567"_s);
    xml.writeEndElement();
    xml.writeStartElement(u"w:rPr"_s);
    empty(xml, u"w:color"_s, palette.muted.toString());
    xml.writeEndElement();
    xml.writeEndElement();

    startStyle(xml, u"paragraph"_s, sourceCode, u"Source Code"_s, u"Normal"_s);
    empty(xml, u"w:qFormat"_s);
    xml.writeStartElement(u"w:pPr"_s);
    // Borders in the fill's own colour: room around the code, as the PDF's block has, and no line.
    xml.writeStartElement(u"w:pBdr"_s);
    for (const QString &side : {u"w:top"_s, u"w:left"_s, u"w:bottom"_s, u"w:right"_s})
        border(xml, side, 4, 4, palette.codeFill.toString());
    xml.writeEndElement();
    shading(xml, palette.codeFill.toString());
    empty(xml, u"w:wordWrap"_s, u"0"_s);
    // 3 pt before, 9 pt after, single spacing; the runs are 9.5 pt monospace.
    spacing(xml, 60, 180, 240);
    xml.writeEndElement();
    xml.writeStartElement(u"w:rPr"_s);
    fonts(xml, monospaceFont, eastAsianFont);
    empty(xml, u"w:sz"_s, u"19"_s);
    empty(xml, u"w:szCs"_s, u"19"_s);
    xml.writeEndElement();
    xml.writeEndElement();

    startStyle(xml, u"paragraph"_s, listParagraph, u"List Paragraph"_s, u"Normal"_s);
    empty(xml, u"w:uiPriority"_s, u"34"_s);
    empty(xml, u"w:qFormat"_s);
    xml.writeStartElement(u"w:pPr"_s);
    // List items keep 1.2 lines but only 3 pt after, tighter than body paragraphs.
    spacing(xml, 0, 60, 288);
    xml.writeEndElement();
    xml.writeEndElement();

    // 9.5 pt, as the PDF's tables: a six-column audit table needs the room.
    startStyle(xml, u"paragraph"_s, tableText, u"Table Text"_s, u"Normal"_s);
    xml.writeStartElement(u"w:pPr"_s);
    // No space around table text, and 264 / 240 = 1.1 lines.
    spacing(xml, 0, 0, 264);
    xml.writeEndElement();
    xml.writeStartElement(u"w:rPr"_s);
    empty(xml, u"w:sz"_s, u"19"_s);
    empty(xml, u"w:szCs"_s, u"19"_s);
    xml.writeEndElement();
    xml.writeEndElement();

    // Comment text at 10 pt.
    startStyle(xml, u"paragraph"_s, commentText, u"annotation text"_s, u"Normal"_s);
    xml.writeStartElement(u"w:rPr"_s);
    empty(xml, u"w:sz"_s, u"20"_s);
    empty(xml, u"w:szCs"_s, u"20"_s);
    xml.writeEndElement();
    xml.writeEndElement();
}

void writeCharacterStyles(QXmlStreamWriter &xml)
{
    // The default character style has no properties; the others build on it.
    startStyle(xml, u"character"_s, u"DefaultParagraphFont"_s, u"Default Paragraph Font"_s, {}, true);
    empty(xml, u"w:uiPriority"_s, u"1"_s);
    empty(xml, u"w:semiHidden"_s);
    xml.writeEndElement();

    startStyle(xml, u"character"_s, hyperlink, u"Hyperlink"_s, u"DefaultParagraphFont"_s);
    xml.writeStartElement(u"w:rPr"_s);
    empty(xml, u"w:color"_s, palette.link.toString());
    empty(xml, u"w:u"_s, u"single"_s);
    xml.writeEndElement();
    xml.writeEndElement();

    // Inline code keeps the surrounding size and gets the monospace fonts on the code block's
    // fill.
    startStyle(xml, u"character"_s, inlineCode, u"Verbatim Char"_s, u"DefaultParagraphFont"_s);
    xml.writeStartElement(u"w:rPr"_s);
    fonts(xml, monospaceFont, eastAsianFont);
    shading(xml, palette.codeFill.toString());
    xml.writeEndElement();
    xml.writeEndElement();

    // Comment reference marks at 8 pt.
    startStyle(xml, u"character"_s, commentReference, u"annotation reference"_s, u"DefaultParagraphFont"_s);
    xml.writeStartElement(u"w:rPr"_s);
    empty(xml, u"w:sz"_s, u"16"_s);
    empty(xml, u"w:szCs"_s, u"16"_s);
    xml.writeEndElement();
    xml.writeEndElement();
}

void writeTableStyles(QXmlStreamWriter &xml)
{
    // Tables get no indent and 108-twip left and right cell margins with none above or below.
    startStyle(xml, u"table"_s, u"TableNormal"_s, u"Normal Table"_s, {}, true);
    empty(xml, u"w:semiHidden"_s);
    xml.writeStartElement(u"w:tblPr"_s);
    xml.writeEmptyElement(u"w:tblInd"_s);
    xml.writeAttribute(u"w:w"_s, u"0"_s);
    xml.writeAttribute(u"w:type"_s, u"dxa"_s);
    xml.writeStartElement(u"w:tblCellMar"_s);
    for (const auto &[side, width] : {std::pair{u"w:top"_s, 0}, std::pair{u"w:left"_s, 108},
                                      std::pair{u"w:bottom"_s, 0}, std::pair{u"w:right"_s, 108}}) {
        xml.writeEmptyElement(side);
        xml.writeAttribute(u"w:w"_s, QString::number(width));
        xml.writeAttribute(u"w:type"_s, u"dxa"_s);
    }
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndElement();

    // Table Grid adds 0.5 pt single lines on every outer and inner border.
    startStyle(xml, u"table"_s, tableGrid, u"Table Grid"_s, u"TableNormal"_s);
    xml.writeStartElement(u"w:tblPr"_s);
    xml.writeStartElement(u"w:tblBorders"_s);
    for (const QString &side : {u"w:top"_s, u"w:left"_s, u"w:bottom"_s, u"w:right"_s, u"w:insideH"_s, u"w:insideV"_s})
        border(xml, side, 4, 0, palette.tableBorder.toString());
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndElement();
}

} // namespace

// lang only sets the default language. Defaults come first, then the styles, which refer to one
// another by id.
QByteArray part(const QString &lang)
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.writeStartDocument(u"1.0"_s, true);
    xml.writeStartElement(u"w:styles"_s);
    xml.writeNamespace(OoxmlNames::wordNamespace, u"w"_s);
    writeDefaults(xml, lang);
    writeParagraphStyles(xml);
    writeCharacterStyles(xml);
    writeTableStyles(xml);
    xml.writeEndDocument();
    return out;
}

} // namespace DocxStyles
