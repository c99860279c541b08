#pragma once

#include "reporting/DocxNumbering.h"
#include "reporting/DocxPackage.h"
#include "reporting/DocxRelationships.h"
#include "reporting/DocxRiskDots.h"
#include "reporting/ReportDocument.h"

#include <QXmlStreamWriter>

// Writes the blocks of a report as the children of w:body: paragraphs in the styles of
// DocxStyles, lists as Word numbering, tables, code, quotes, rules and inline images. Links and
// images add their relationships, lists their numbering, images and risk dots their media.
class DocxBodyWriter
{
public:
    DocxBodyWriter(QXmlStreamWriter &xml, DocxParts &parts, DocxNumbering &numbering);

    void writeBlocks(const QList<ReportBlock> &blocks);
    // True once anything was written; a body ending in a table gets a paragraph after it,
    // where Word would put the cursor.
    bool wroteAnything() const { return m_wroteAnything; }
    bool endsWithTable() const { return m_endsWithTable; }

private:
    // Where a block sits: inside how many quotes, at which list level (-1 outside lists).
    struct Context {
        int quoteDepth = 0;
        int listLevel = -1;
        int nesting = 0;
    };
    struct ParagraphFormat {
        QString style;
        int numId = 0;
        int level = 0;
        int indentLeft = -1; // twips; -1 leaves the style's
        int hanging = 0;
        bool ruleBelow = false;
        bool centred = false;
    };

    void writeBlock(const ReportBlock &block, const Context &context);
    void writeParagraph(const ReportRuns &runs, const ParagraphFormat &format, bool bold = false);
    void writeParagraphProperties(const ParagraphFormat &format);
    void writeRuns(const ReportRuns &runs, bool bold);
    void writeRun(const ReportRun &run, bool bold, bool linked);
    // A risk mark's dot, a small picture in the line.
    void writeDot(const QString &mark);
    // The text as w:t, with w:tab for tabs and w:br for line breaks.
    void writeText(const QString &text);
    void writeList(const ReportBlock &list, const Context &context);
    void writeTable(const ReportBlock &table);
    void writeCode(const ReportBlock &code, const Context &context);
    void writeImage(const ReportBlock &image, const Context &context);

    // The format of an ordinary paragraph in this context: quote style and indentation.
    static ParagraphFormat formatFor(const Context &context, const QString &style = {});
    static int indentOf(const Context &context);

    QXmlStreamWriter &m_xml;
    DocxParts &m_parts;
    DocxNumbering &m_numbering;
    DocxRiskDots m_dots;
    int m_drawingCount = 0;
    bool m_wroteAnything = false;
    bool m_endsWithTable = false;
};
