/*
 * Writes report blocks as WordprocessingML body content through a QXmlStreamWriter. Hyperlinks and
 * images are registered as relationships and media in the shared DocxParts, and lists in
 * DocxNumbering. writeBlock dispatches on the block type; quotes and lists recurse with a Context
 * carrying quote depth, list level and nesting, which formatFor and indentOf turn into a style and
 * a left indent. Runs go through writeRuns, which groups neighbouring runs with one allowed link
 * into a w:hyperlink, and through writeText, which turns line feeds and tabs into w:br and w:tab.
 * Images and risk dots share one drawing counter.
 */
#include "reporting/DocxBodyWriter.h"

#include "reporting/DocxImage.h"
#include "reporting/DocxPage.h"
#include "reporting/DocxStyles.h"
#include "reporting/DocxTableGrid.h"
#include "reporting/OoxmlNames.h"
#include "reporting/ReportColours.h"
#include "reporting/XmlText.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// How far each quote level moves its text in, in twips (the Quote style's own indent).
constexpr int quoteIndentTwips = 567;

// The link target as it goes into the relationship, for the schemes a lawyer's reader may
// safely follow from a document; nothing for any other (javascript:, file:, data: …).
std::optional<QString> linkTarget(const QString &link)
{
    // An empty link means a plain run.
    if (link.isEmpty())
        return std::nullopt;
    // Surrounding whitespace is trimmed, and StrictMode makes a malformed URL invalid rather than
    // repaired.
    const QUrl url(link.trimmed(), QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    // mailto needs a non-empty path, the address part. http and https need a host. Every other
    // scheme is refused, so the run is written as plain text.
    if (scheme == "mailto"_L1 ? url.path().isEmpty()
                              : (scheme != "http"_L1 && scheme != "https"_L1) || url.host().isEmpty())
        return std::nullopt;
    // toEncoded percent-encodes, so the relationship target is plain ASCII.
    return QString::fromLatin1(url.toEncoded());
}

// Line breaks in any convention become '\n'; characters XML cannot carry are dropped.
QString cleanText(const QString &text)
{
    QString clean = XmlText::withoutForbidden(text);
    // "\r\n" is replaced first so it becomes one line feed, not two. "a\r\nb\rc" becomes
    // "a\nb\nc".
    if (clean.contains(u'\r')) {
        clean.replace(u"\r\n"_s, u"\n"_s);
        clean.replace(u'\r', u'\n');
    }
    return clean;
}

void value(QXmlStreamWriter &xml, const QString &name, const QString &value)
{
    xml.writeEmptyElement(name);
    xml.writeAttribute(u"w:val"_s, value);
}

// Under OOXML, w:sz on a border is in eighths of a point, so 4 is a half-point line.
void border(QXmlStreamWriter &xml, const QString &side)
{
    xml.writeEmptyElement(side);
    xml.writeAttribute(u"w:val"_s, u"single"_s);
    xml.writeAttribute(u"w:sz"_s, u"4"_s);
    xml.writeAttribute(u"w:space"_s, u"0"_s);
    xml.writeAttribute(u"w:color"_s, ReportColours::palette.tableBorder.toString());
}

} // namespace

// The dots helper is built on the same parts, so dot images land in the same package.
DocxBodyWriter::DocxBodyWriter(QXmlStreamWriter &xml, DocxParts &parts, DocxNumbering &numbering)
    : m_xml(xml)
    , m_parts(parts)
    , m_numbering(numbering)
    , m_dots(parts)
{}

void DocxBodyWriter::writeBlocks(const QList<ReportBlock> &blocks)
{
    // Each top-level block starts with a default Context: no quote, no list, nesting zero.
    for (const ReportBlock &block : blocks)
        writeBlock(block, Context());
}

int DocxBodyWriter::indentOf(const Context &context)
{
    // Quote indents and the list level's indent add up. Depth 2 at list level 1 gives 2 × 567 plus
    // indentTwips(1).
    int indent = context.quoteDepth * quoteIndentTwips;
    if (context.listLevel >= 0)
        indent += DocxNumbering::indentTwips(context.listLevel);
    return indent;
}

DocxBodyWriter::ParagraphFormat DocxBodyWriter::formatFor(const Context &context, const QString &style)
{
    ParagraphFormat format;
    format.style = style;
    // An explicit style wins; only unstyled paragraphs inside a quote take the Quote style.
    if (format.style.isEmpty() && context.quoteDepth > 0)
        format.style = DocxStyles::quote;
    // Outside quotes and lists indentLeft keeps its default, and w:ind is written only for a
    // non-negative indentLeft. Inside a list, non-numbered paragraphs line up with the list
    // level's indent.
    if (context.quoteDepth > 0 || context.listLevel >= 0)
        format.indentLeft = indentOf(context);
    return format;
}

void DocxBodyWriter::writeBlock(const ReportBlock &block, const Context &context)
{
    // Blocks nested past the limit are dropped with all their children, which bounds the recursion
    // through quotes and lists.
    if (context.nesting > ReportDocument::maxNestingDepth)
        return;
    switch (block.type) {
    case ReportBlockType::heading:
        writeParagraph(block.runs,
                       formatFor(context, DocxStyles::headingPrefix + QString::number(std::clamp(block.level, 1, 6))));
        break;
    case ReportBlockType::paragraph:
        writeParagraph(block.runs, formatFor(context));
        break;
    case ReportBlockType::list:
        writeList(block, context);
        break;
    case ReportBlockType::table:
        writeTable(block);
        break;
    case ReportBlockType::code:
        writeCode(block, context);
        break;
    // A quote writes nothing of its own; its children are written one quote level deeper.
    case ReportBlockType::quote: {
        Context inner = context;
        inner.quoteDepth += 1;
        inner.nesting += 1;
        for (const ReportBlock &child : block.blocks)
            writeBlock(child, inner);
        break;
    }
    case ReportBlockType::rule: {
        ParagraphFormat format = formatFor(context);
        format.ruleBelow = true;
        // A rule is an empty paragraph carrying only a bottom border.
        writeParagraph({}, format);
        break;
    }
    case ReportBlockType::image:
        writeImage(block, context);
        break;
    }
}

void DocxBodyWriter::writeParagraphProperties(const ParagraphFormat &format)
{
    // The order of these elements is fixed by the schema; Word refuses files that break it.
    m_xml.writeStartElement(u"w:pPr"_s);
    // Schema order: style, numbering, borders, indent, justification.
    if (!format.style.isEmpty())
        value(m_xml, u"w:pStyle"_s, format.style);
    // A positive numId marks a numbered list paragraph; 0 writes no w:numPr.
    if (format.numId > 0) {
        m_xml.writeStartElement(u"w:numPr"_s);
        value(m_xml, u"w:ilvl"_s, QString::number(format.level));
        value(m_xml, u"w:numId"_s, QString::number(format.numId));
        m_xml.writeEndElement();
    }
    if (format.ruleBelow) {
        m_xml.writeStartElement(u"w:pBdr"_s);
        m_xml.writeEmptyElement(u"w:bottom"_s);
        m_xml.writeAttribute(u"w:val"_s, u"single"_s);
        // A six-eighths-point line, a little heavier than the table borders.
        m_xml.writeAttribute(u"w:sz"_s, u"6"_s);
        m_xml.writeAttribute(u"w:space"_s, u"1"_s);
        m_xml.writeAttribute(u"w:color"_s, ReportColours::palette.rule.toString());
        m_xml.writeEndElement();
    }
    if (format.indentLeft >= 0) {
        m_xml.writeEmptyElement(u"w:ind"_s);
        m_xml.writeAttribute(u"w:left"_s, QString::number(format.indentLeft));
        // A hanging indent is written only when positive.
        if (format.hanging > 0)
            m_xml.writeAttribute(u"w:hanging"_s, QString::number(format.hanging));
    }
    if (format.centred)
        value(m_xml, u"w:jc"_s, u"center"_s);
    m_xml.writeEndElement();
}

// bold forces every run bold; the table writer passes it for header cells.
void DocxBodyWriter::writeParagraph(const ReportRuns &runs, const ParagraphFormat &format, bool bold)
{
    m_xml.writeStartElement(u"w:p"_s);
    writeParagraphProperties(format);
    writeRuns(runs, bold);
    m_xml.writeEndElement();
    m_wroteAnything = true;
    m_endsWithTable = false;
}

void DocxBodyWriter::writeRuns(const ReportRuns &runs, bool bold)
{
    for (qsizetype i = 0; i < runs.size();) {
        // Line breaks and dot marks are never linked, and they end a link group. A run whose link
        // is refused is written as plain text.
        const std::optional<QString> target =
            runs[i].lineBreak || !runs[i].mark.isEmpty() ? std::nullopt : linkTarget(runs[i].link);
        if (!target) {
            writeRun(runs[i], bold, false);
            ++i;
            continue;
        }
        // Neighbouring runs with the same target are one link (a link with a bold word in it).
        m_xml.writeStartElement(u"w:hyperlink"_s);
        // The id returned by relationships.add is what r:id points to.
        m_xml.writeAttribute(u"r:id"_s, m_parts.relationships.add(OoxmlNames::hyperlinkType, *target, true));
        m_xml.writeAttribute(u"w:history"_s, u"1"_s);
        const QString link = runs[i].link;
        // Runs are grouped by the raw link string. Run i always passes the test, so at least one
        // run is written and i always advances.
        for (; i < runs.size() && !runs[i].lineBreak && runs[i].mark.isEmpty() && runs[i].link == link; ++i)
            writeRun(runs[i], bold, true);
        m_xml.writeEndElement();
    }
}

void DocxBodyWriter::writeRun(const ReportRun &run, bool bold, bool linked)
{
    // A line break is a run holding only w:br.
    if (run.lineBreak) {
        m_xml.writeStartElement(u"w:r"_s);
        m_xml.writeEmptyElement(u"w:br"_s);
        m_xml.writeEndElement();
        return;
    }
    if (!run.mark.isEmpty()) {
        writeDot(run.mark);
        return;
    }
    const QString text = cleanText(run.text);
    // Text left empty after cleaning writes no run at all.
    if (text.isEmpty())
        return;
    m_xml.writeStartElement(u"w:r"_s);
    const bool isBold = bold || run.bold;
    // A w:rPr is written only when some property applies; its children follow the schema order
    // rStyle, rFonts, b, i.
    if (linked || run.code || isBold || run.italic) {
        m_xml.writeStartElement(u"w:rPr"_s);
        // The hyperlink style takes precedence over the inline-code style. Code inside a link
        // keeps its monospace look only through the explicit w:rFonts below.
        if (linked)
            value(m_xml, u"w:rStyle"_s, DocxStyles::hyperlink);
        else if (run.code)
            value(m_xml, u"w:rStyle"_s, DocxStyles::inlineCode);
        if (linked && run.code) {
            m_xml.writeEmptyElement(u"w:rFonts"_s);
            m_xml.writeAttribute(u"w:ascii"_s, DocxStyles::monospaceFont);
            m_xml.writeAttribute(u"w:hAnsi"_s, DocxStyles::monospaceFont);
        }
        if (isBold) {
            // w:bCs and w:iCs apply the same formatting to complex-script text.
            m_xml.writeEmptyElement(u"w:b"_s);
            m_xml.writeEmptyElement(u"w:bCs"_s);
        }
        if (run.italic) {
            m_xml.writeEmptyElement(u"w:i"_s);
            m_xml.writeEmptyElement(u"w:iCs"_s);
        }
        m_xml.writeEndElement();
    }
    writeText(text);
    m_xml.writeEndElement();
}

void DocxBodyWriter::writeDot(const QString &mark)
{
    const std::optional<QString> relationship = m_dots.relationship(mark);
    // A mark with no dot relationship writes nothing.
    if (!relationship)
        return;
    m_xml.writeStartElement(u"w:r"_s);
    // Pre-incrementing gives every drawing its own id, including those of images.
    DocxImage::writeDrawing(m_xml, *relationship, ++m_drawingCount, ReportColours::mark(mark)->name.toString(),
                            {DocxRiskDots::diameterEmu, DocxRiskDots::diameterEmu});
    m_xml.writeEndElement();
}

void DocxBodyWriter::writeText(const QString &text)
{
    qsizetype from = 0;
    // from is the start of the text not yet written. flush writes text[from, to) when it is
    // non-empty and then skips the separator at to. "a\tb\n" gives w:t "a", w:tab, w:t "b", w:br,
    // and the final flush(4) writes nothing. Adjacent separators write no empty w:t.
    const auto flush = [&](qsizetype to) {
        if (to > from) {
            m_xml.writeStartElement(u"w:t"_s);
            // xml:space="preserve" keeps leading and trailing spaces of each piece.
            m_xml.writeAttribute(u"xml:space"_s, u"preserve"_s);
            m_xml.writeCharacters(text.sliced(from, to - from));
            m_xml.writeEndElement();
        }
        from = to + 1;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\n') {
            flush(i);
            m_xml.writeEmptyElement(u"w:br"_s);
        } else if (text[i] == u'\t') {
            flush(i);
            m_xml.writeEmptyElement(u"w:tab"_s);
        }
    }
    flush(text.size());
}

void DocxBodyWriter::writeList(const ReportBlock &list, const Context &context)
{
    Context inner = context;
    // A list sits one level below its enclosing list. Levels past the last one all share the last
    // level.
    inner.listLevel = std::min(context.listLevel + 1, DocxNumbering::levelCount - 1);
    inner.nesting += 1;
    // Each list gets its own numbering instance, so an ordered list restarts at its own start
    // number.
    const int numId = m_numbering.addList(list.ordered, list.start, inner.listLevel);

    ParagraphFormat numbered;
    numbered.style = DocxStyles::listParagraph;
    numbered.numId = numId;
    numbered.level = inner.listLevel;
    // Outside quotes no w:ind is written, and the numbering definition's own indent applies.
    if (context.quoteDepth > 0) {
        // The numbering's own indent counts from the margin; inside a quote it moves in further.
        numbered.indentLeft = indentOf(inner);
        numbered.hanging = DocxNumbering::hangingTwips;
    }

    for (const QList<ReportBlock> &item : list.items) {
        qsizetype next = 0;
        // The item's first paragraph carries the number; an item that starts with anything
        // else (a nested list, a table) gets an empty numbered paragraph of its own.
        if (!item.isEmpty() &&
            (item.first().type == ReportBlockType::paragraph || item.first().type == ReportBlockType::heading)) {
            writeParagraph(item.first().runs, numbered);
            next = 1;
        } else {
            // An empty item still gets its numbered paragraph.
            writeParagraph({}, numbered);
        }
        // The item's other blocks use the inner context, so their paragraphs indent to the item's
        // level.
        for (; next < item.size(); ++next)
            writeBlock(item[next], inner);
    }
}

void DocxBodyWriter::writeTable(const ReportBlock &table)
{
    qsizetype columns = 0;
    // The grid is as wide as the widest row. No rows, or only empty rows, write no table at all.
    for (const QList<ReportRuns> &row : table.rows)
        columns = std::max(columns, row.size());
    if (columns == 0)
        return;
    // Columns as wide as their content asks (a number column narrow, a column of quotes wide),
    // fixed, so that Word and LibreOffice both lay the table out as written.
    const QList<int> widths = DocxTableGrid::columnWidths(table.rows, table.headerRows, DocxPage::textWidthTwips);

    m_xml.writeStartElement(u"w:tbl"_s);
    m_xml.writeStartElement(u"w:tblPr"_s);
    value(m_xml, u"w:tblStyle"_s, DocxStyles::tableGrid);
    // The whole text width; the columns share it, text wraps in them.
    m_xml.writeEmptyElement(u"w:tblW"_s);
    m_xml.writeAttribute(u"w:w"_s, QString::number(DocxPage::textWidthTwips));
    m_xml.writeAttribute(u"w:type"_s, u"dxa"_s);
    // The borders are also set on the table itself: not every reader applies a table style's.
    m_xml.writeStartElement(u"w:tblBorders"_s);
    for (const QString &side : {u"w:top"_s, u"w:left"_s, u"w:bottom"_s, u"w:right"_s, u"w:insideH"_s, u"w:insideV"_s})
        border(m_xml, side);
    m_xml.writeEndElement();
    m_xml.writeEmptyElement(u"w:tblLayout"_s);
    m_xml.writeAttribute(u"w:type"_s, u"fixed"_s);
    m_xml.writeEndElement(); // tblPr
    m_xml.writeStartElement(u"w:tblGrid"_s);
    for (const int width : widths) {
        m_xml.writeEmptyElement(u"w:gridCol"_s);
        m_xml.writeAttribute(u"w:w"_s, QString::number(width));
    }
    m_xml.writeEndElement();

    ParagraphFormat cellFormat;
    cellFormat.style = DocxStyles::tableText;
    for (qsizetype r = 0; r < table.rows.size(); ++r) {
        // The first headerRows rows are header rows.
        const bool header = r < table.headerRows;
        m_xml.writeStartElement(u"w:tr"_s);
        if (header) {
            // Header rows repeat at the top of every page the table runs onto.
            m_xml.writeStartElement(u"w:trPr"_s);
            m_xml.writeEmptyElement(u"w:tblHeader"_s);
            m_xml.writeEndElement();
        }
        const QList<ReportRuns> &row = table.rows[r];
        for (qsizetype c = 0; c < columns; ++c) {
            m_xml.writeStartElement(u"w:tc"_s);
            m_xml.writeStartElement(u"w:tcPr"_s);
            m_xml.writeEmptyElement(u"w:tcW"_s);
            m_xml.writeAttribute(u"w:w"_s, QString::number(widths[c]));
            m_xml.writeAttribute(u"w:type"_s, u"dxa"_s);
            // Only header cells are shaded.
            if (header) {
                m_xml.writeEmptyElement(u"w:shd"_s);
                m_xml.writeAttribute(u"w:val"_s, u"clear"_s);
                m_xml.writeAttribute(u"w:color"_s, u"auto"_s);
                m_xml.writeAttribute(u"w:fill"_s, ReportColours::palette.tableHeaderFill.toString());
            }
            m_xml.writeEndElement();
            // Rows shorter than the widest get empty cells: every row spans the whole grid.
            writeParagraph(c < row.size() ? row[c] : ReportRuns(), cellFormat, header);
            m_xml.writeEndElement(); // tc
        }
        m_xml.writeEndElement(); // tr
    }
    m_xml.writeEndElement(); // tbl
    m_wroteAnything = true;
    m_endsWithTable = true;
}

void DocxBodyWriter::writeCode(const ReportBlock &code, const Context &context)
{
    QString text = cleanText(code.text);
    // Only one trailing line feed is dropped, so it makes no empty last line: "a\n\n" keeps one
    // w:br after "a".
    if (text.endsWith(u'\n'))
        text.chop(1);
    m_xml.writeStartElement(u"w:p"_s);
    writeParagraphProperties(formatFor(context, DocxStyles::sourceCode));
    // The whole block is one paragraph with one run, and its lines are separated by w:br. Empty
    // code leaves an empty paragraph.
    if (!text.isEmpty()) {
        m_xml.writeStartElement(u"w:r"_s);
        writeText(text);
        m_xml.writeEndElement();
    }
    m_xml.writeEndElement();
    m_wroteAnything = true;
    m_endsWithTable = false;
}

void DocxBodyWriter::writeImage(const ReportBlock &image, const Context &context)
{
    const std::optional<QSize> pixels = DocxImage::pngSize(image.png);
    // A PNG whose size cannot be read is not embedded.
    if (!pixels) {
        // Nothing to show: the description stands in for the picture, if there is one.
        if (!image.alt.trimmed().isEmpty())
            writeParagraph({ReportRun::emphasis(u"["_s + image.alt.trimmed() + u"]"_s)}, formatFor(context));
        return;
    }
    // The counter is incremented before naming, so the media name and the drawing id agree, such
    // as image3.png with id 3. Dots also advance it, so names may skip numbers but never repeat.
    ++m_drawingCount;
    const QString name = u"image"_s + QString::number(m_drawingCount) + u".png"_s;
    m_parts.media.append({name, image.png});
    const QString relationship = m_parts.relationships.add(OoxmlNames::imageType, u"media/"_s + name);

    ParagraphFormat format = formatFor(context);
    // Images are centred only at top level; inside quotes and lists they keep the context's
    // indent.
    format.centred = context.quoteDepth == 0 && context.listLevel < 0;
    m_xml.writeStartElement(u"w:p"_s);
    writeParagraphProperties(format);
    m_xml.writeStartElement(u"w:r"_s);
    DocxImage::writeDrawing(m_xml, relationship, m_drawingCount, image.alt,
                            DocxImage::extent(image.width, image.height, *pixels));
    m_xml.writeEndElement();
    m_xml.writeEndElement();
    m_wroteAnything = true;
    m_endsWithTable = false;
}
