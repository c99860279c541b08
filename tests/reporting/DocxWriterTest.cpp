/*
 * Writes five reports with DocxWriter: a sample in Chinese and in English, an audit table of risk
 * levels, a hostile report and an empty one. It then checks the files as outside readers see them.
 * SetUpTestSuite converts every file once to LibreOffice plain text and the first three to PDF,
 * which pdftotext reads back, and it inspects each file with a Python script. It stores the
 * results in s_written, keyed by report name, and every test reads only from that shared map. The
 * tests cover reading order, list numbering, headings, tables and images as python-docx reports
 * them, Chinese text in the PDF, drawn risk dots and column widths, style colours, and how hostile
 * input is dropped or degraded.
 */
#include "QStringPrinting.h"
#include "ReportingTestSupport.h"

#include "reporting/DocxWriter.h"
#include "reporting/ReportColours.h"
#include "reporting/ZipPackage.h"

#include <QFile>
#include <QJsonArray>
#include <QRegularExpression>

#include <numeric>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Reports written with DocxWriter, read back by LibreOffice (text and PDF), python-docx and
// pdftotext. The files are converted once for the whole suite: LibreOffice takes seconds to start.

namespace {

// Every string the sample report shows, so that one builder gives both language versions and the
// tests can look each string up by role.
struct Texts {
    QString title, overview, contractKind, section2, risk1, risk2, nested1, nested2, risk3, advice, fix1, fix2,
        section3, number, risk, level, quote, codeLine, end;
};

const Texts chinese{u"采购合同 - 审核报告"_s,    u"一、合同概述"_s,   u"设备采购合同"_s, u"二、主要风险"_s,
                    u"付款期限过长"_s,           u"违约金比例偏低"_s, u"仅万分之五"_s,   u"没有上限"_s,
                    u"验收标准不明确"_s,         u"建议如下："_s,     u"补充验收条款"_s, u"调整违约金"_s,
                    u"三、风险清单"_s,           u"序号"_s,           u"风险"_s,         u"等级"_s,
                    u"合同应当遵循公平原则。"_s, u"付款期限 90 日"_s, u"报告结束"_s};
const Texts english{u"Purchase contract - review report"_s,
                    u"1. Contract overview"_s,
                    u"equipment purchase"_s,
                    u"2. Main risks"_s,
                    u"Payment term too long"_s,
                    u"Penalty too low"_s,
                    u"Only 0.05% a day"_s,
                    u"No upper limit"_s,
                    u"Acceptance criteria unclear"_s,
                    u"We suggest:"_s,
                    u"Add acceptance clauses"_s,
                    u"Raise the penalty"_s,
                    u"3. Risk list"_s,
                    u"No."_s,
                    u"Risk"_s,
                    u"Level"_s,
                    u"Contracts follow the principle of fairness."_s,
                    u"payment term 90 days"_s,
                    u"End of report"_s};

// A list entry is itself a list of blocks, so an entry can hold a nested list after its paragraph,
// as nestedItem does.
QList<ReportBlock> item(const QString &text)
{
    return {ReportBlock::paragraph({ReportRun::plain(text)})};
}

ReportDocument sampleReport(const Texts &t, const QString &lang)
{
    ReportDocument report;
    report.lang = lang;
    report.title = t.title;
    QList<ReportBlock> nestedItem = item(t.risk2);
    nestedItem.append(ReportBlock::list(false, {item(t.nested1), item(t.nested2)}));
    // The blocks use every kind the writer handles. The third table row has two cells of three, so
    // the writer must pad it. The second image asks for 2000 px width, so it must be shrunk to the
    // text width. The table's 1 makes only the first row a header, as the header flags checked
    // later show.
    report.blocks = {
        ReportBlock::heading(1, {ReportRun::plain(t.title)}),
        ReportBlock::heading(2, {ReportRun::plain(t.overview)}),
        ReportBlock::paragraph({ReportRun::plain(u"» "_s), ReportRun::strong(t.contractKind), ReportRun::plain(u", "_s),
                                ReportRun::emphasis(u"≈ 1,000,000"_s), ReportRun::newLine(),
                                ReportRun::inlineCode(u"3.2"_s), ReportRun::plain(u" "_s),
                                ReportRun::linked(u"guide"_s, u"https://example.com/guide?a=1&b=2"_s)}),
        ReportBlock::heading(2, {ReportRun::plain(t.section2)}),
        ReportBlock::list(true, {item(t.risk1), nestedItem, item(t.risk3)}),
        ReportBlock::paragraph({ReportRun::plain(t.advice)}),
        ReportBlock::list(true, {item(t.fix1), item(t.fix2)}),
        ReportBlock::heading(2, {ReportRun::plain(t.section3)}),
        ReportBlock::table({{{ReportRun::plain(t.number)}, {ReportRun::plain(t.risk)}, {ReportRun::plain(t.level)}},
                            {{ReportRun::plain(u"1"_s)}, {ReportRun::plain(t.risk1)}, {ReportRun::plain(u"🔴"_s)}},
                            {{ReportRun::plain(u"2"_s)}, {ReportRun::plain(t.risk2)}}},
                           1),
        ReportBlock::code(u"3.2:\n    "_s + t.codeLine + u"\n"_s),
        ReportBlock::quote({ReportBlock::paragraph({ReportRun::plain(t.quote)})}),
        ReportBlock::rule(),
        ReportBlock::image(makePng(400, 300), 200, 150, u"业务流程图"_s),
        ReportBlock::image(makePng(800, 100), 2000, 250, u"wide"_s),
        ReportBlock::paragraph({ReportRun::plain(t.end)}),
    };
    return report;
}

// Text XML cannot carry, links that must not become links, images that do not decode.
ReportDocument hostileReport()
{
    // Each field carries input the writer must survive: a quote inside the language tag, control
    // characters in the title, and a heading level beyond the six heading styles.
    ReportDocument report;
    report.lang = u"zh-CN\" bad"_s;
    report.title = u"标题\u0001\u0008"_s;
    // Half a valid PNG, given zero width and height, so both decoding and sizing have to cope with
    // it.
    QByteArray truncated = makePng(50, 50);
    truncated.truncate(truncated.size() / 2);
    // The image before this one has a PNG signature followed by junk. The list has no entries, the
    // table has one row of empty cells and a header count above its row count, and the code block
    // is empty.
    report.blocks = {
        ReportBlock::heading(9, {ReportRun::plain(u"控制\u0001字符\u000B和\uFFFE非字符"_s)}),
        ReportBlock::paragraph({ReportRun::plain(QString(u"孤立代理"_s) + QChar(0xD800) + u"之后"_s),
                                ReportRun::linked(u"脚本链接"_s, u"javascript:alert(1)"_s),
                                ReportRun::plain(u"<&>\"'"_s)}),
        ReportBlock::image(QByteArray("\x89PNG\r\n\x1a\nnot really"), 100, 100, u"坏图"_s),
        ReportBlock::image(truncated, 0, 0, u"半张图"_s),
        ReportBlock::list(true, {}),
        ReportBlock::table({{{}, {}}}, 5),
        ReportBlock::code(QString()),
        ReportBlock::paragraph({ReportRun::plain(u"结尾"_s)}),
    };
    return report;
}

// An audit table as the report page sends it: the model's risk emoji already dots, each joined
// to its level word by a no-break space.
ReportDocument auditReport()
{
    ReportDocument report;
    report.lang = u"zh-CN"_s;
    report.title = u"风险清单"_s;
    const auto cell = [](const QString &text) { return ReportRuns{ReportRun::plain(text)}; };
    const auto level = [](const QString &mark, const QString &word) {
        return ReportRuns{ReportRun::dot(mark), ReportRun::plain(u"\u00A0"_s + word)};
    };
    QList<QList<ReportRuns>> rows{{cell(u"序号"_s), cell(u"问题类型"_s), cell(u"原文表述"_s), cell(u"风险原因"_s),
                                   cell(u"修订建议"_s), cell(u"风险等级"_s)}};
    const QList<std::pair<QString, QString>> levels{
        {u"red"_s, u"高"_s}, {u"amber"_s, u"中"_s}, {u"blue"_s, u"低"_s}, {u"green"_s, u"低"_s}};
    // One data row per colour, four in all. Blue and green share the same word, so only the dot
    // tells them apart.
    for (qsizetype i = 0; i < levels.size(); ++i) {
        rows.append({cell(QString::number(i + 1)), cell(u"付款期限不明"_s),
                     cell(u"“甲方应在验收合格后付款，付款方式由双方另行协商确定，乙方应开具合法有效的发票”"_s),
                     cell(u"未约定付款期限，乙方的回款时间无法预期"_s),
                     cell(u"写明验收合格后三十日内付清全部货款，并约定逾期付款的违约责任"_s),
                     level(levels[i].first, levels[i].second)});
    }
    report.blocks = {ReportBlock::heading(1, {ReportRun::plain(report.title)}), ReportBlock::table(rows, 1)};
    return report;
}

// What the suite learns about one written report; pdf and pdfText stay empty for reports that get
// no PDF.
struct Written {
    QString docx;
    QString text; // LibreOffice's plain text
    QString pdf;  // LibreOffice's PDF
    QString pdfText;
    QJsonObject python;
};

class DocxWriterTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The directory lives on the heap because it is static state shared by the suite; deleting
        // it in TearDownTestSuite removes every converted file.
        s_dir = new QTemporaryDir;
        const QList<std::pair<QString, ReportDocument>> documents{{u"chinese"_s, sampleReport(chinese, u"zh-CN"_s)},
                                                                  {u"english"_s, sampleReport(english, u"en-US"_s)},
                                                                  {u"audit"_s, auditReport()},
                                                                  {u"hostile"_s, hostileReport()},
                                                                  {u"empty"_s, ReportDocument()}};
        QStringList files;
        // files is appended in the order of documents. The index loop below relies on this to pair
        // each converted file with its report name.
        for (const auto &[name, document] : documents) {
            const std::optional<QByteArray> bytes = DocxWriter::write(document);
            ASSERT_TRUE(bytes) << name.toStdString();
            files.append(writeFile(*s_dir, name + u".docx"_s, *bytes));
        }
        QString problem;
        const QStringList texts =
            convertWithOffice(files, u"txt:Text (encoded):UTF8"_s, u"txt"_s, s_dir->path(), &problem);
        ASSERT_EQ(texts.size(), files.size()) << problem.toStdString();
        // Only chinese, english and audit get a PDF. The i < pdfs.size() check below works because
        // those three come first in documents.
        const QStringList pdfs = convertWithOffice(files.first(3), u"pdf"_s, u"pdf"_s, s_dir->path(), &problem);
        ASSERT_EQ(pdfs.size(), 3) << problem.toStdString();
        for (qsizetype i = 0; i < files.size(); ++i) {
            Written written;
            written.docx = files[i];
            written.text = readUtf8(texts[i]);
            if (i < pdfs.size()) {
                written.pdf = pdfs[i];
                const ToolRun pdf = runTool(u"pdftotext"_s, {u"-enc"_s, u"UTF-8"_s, pdfs[i], u"-"_s});
                ASSERT_TRUE(pdf.ok) << pdf.problem.toStdString();
                written.pdfText = QString::fromUtf8(pdf.output);
            }
            written.python = runScript(u"docx_inspect.py"_s, {files[i]}, &problem);
            ASSERT_FALSE(written.python.isEmpty()) << problem.toStdString();
            s_written[documents[i].first] = written;
        }
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }

    static inline QTemporaryDir *s_dir = nullptr;
    static inline QMap<QString, Written> s_written;
};

// Everything the report holds, in its order, in LibreOffice's text of the file.
TEST_F(DocxWriterTest, libreOfficeReadsEverySectionInOrder)
{
    // at moves past each match, so every expected string must appear after the one before it. This
    // checks order as well as presence.
    for (const auto &[name, t] : {std::pair{u"chinese"_s, chinese}, std::pair{u"english"_s, english}}) {
        const QString text = s_written[name].text;
        qsizetype at = 0;
        for (const QString &expected :
             QStringList{t.title,  t.overview, t.contractKind, u"guide"_s, t.section2,
                         t.risk1,  t.risk2,    t.nested1,      t.nested2,  t.risk3,
                         t.advice, t.fix1,     t.fix2,         t.section3, t.number,
                         t.level,  t.risk1,    u"🔴"_s,         t.risk2,    QString(u"    "_s + t.codeLine),
                         t.quote,  t.end}) {
            const qsizetype found = text.indexOf(expected, at);
            ASSERT_GE(found, 0) << name.toStdString() << ": \"" << expected.toStdString() << "\" missing after " << at
                                << " in:\n"
                                << text.toStdString();
            at = found + expected.size();
        }
    }
}

// The list label LibreOffice writes before an entry's line, and how far the line is indented.
struct ListLine {
    QString label;
    qsizetype indent = -1;
};

// Matches a whole line: optional indentation, one non-space label, whitespace, then exactly the
// entry. For "  2. Penalty too low" it returns label "2." and indent 2. With no such line it
// returns an empty label and indent -1, so the label checks that follow fail.
ListLine listLine(const QString &text, const QString &entry)
{
    const QRegularExpression line(u"^(\\s*)(\\S+)\\s+"_s + QRegularExpression::escape(entry) + u"$"_s,
                                  QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = line.match(text);
    if (!match.hasMatch())
        return {};
    return {match.captured(2), match.capturedLength(1)};
}

// Each numbered list counts from its own start: the list after the paragraph begins at 1
// again instead of going on from 4; the nested bullet list sits deeper and does not disturb
// the count around it.
TEST_F(DocxWriterTest, numberedListsRestartAndNest)
{
    for (const auto &[name, t] : {std::pair{u"chinese"_s, chinese}, std::pair{u"english"_s, english}}) {
        const QString text = s_written[name].text;
        const std::string context = name.toStdString() + ":\n" + text.toStdString();
        EXPECT_EQ(listLine(text, t.risk1).label, u"1."_s) << context;
        EXPECT_EQ(listLine(text, t.risk2).label, u"2."_s) << context;
        EXPECT_EQ(listLine(text, t.risk3).label, u"3."_s) << context;
        // fix1 must read "1." even though the list before it ended at 3, which shows the second
        // numbered list starts its own count.
        EXPECT_EQ(listLine(text, t.fix1).label, u"1."_s) << context;
        EXPECT_EQ(listLine(text, t.fix2).label, u"2."_s) << context;
        const ListLine nested = listLine(text, t.nested1);
        // Either bullet glyph is accepted, since the test only needs the nested list to be
        // unnumbered.
        EXPECT_TRUE(nested.label == u"•"_s || nested.label == u"◦"_s) << context;
        // The nested entry must be indented further than the entry that contains it.
        EXPECT_GT(nested.indent, listLine(text, t.risk2).indent) << context;
    }
}

TEST_F(DocxWriterTest, pythonDocxSeesHeadingsTableAndPictures)
{
    const QJsonObject python = s_written[u"chinese"_s].python;
    EXPECT_EQ(python["title"_L1].toString(), chinese.title);

    QStringList headings;
    QStringList listParagraphs;
    for (const QJsonValue &paragraph : python["paragraphs"_L1].toArray()) {
        const QString style = paragraph["style"_L1].toString();
        // Every heading style and the list paragraphs are collected in document order, so the
        // comparisons below check order as well as content.
        if (style.startsWith("Heading"_L1))
            headings.append(style + u": "_s + paragraph["text"_L1].toString());
        if (style == "List Paragraph"_L1)
            listParagraphs.append(paragraph["text"_L1].toString());
    }
    EXPECT_EQ(headings, (QStringList{u"Heading 1: "_s + chinese.title, u"Heading 2: "_s + chinese.overview,
                                     u"Heading 2: "_s + chinese.section2, u"Heading 2: "_s + chinese.section3}));
    EXPECT_EQ(listParagraphs, (QStringList{chinese.risk1, chinese.risk2, chinese.nested1, chinese.nested2,
                                           chinese.risk3, chinese.fix1, chinese.fix2}));

    const QJsonArray tables = python["tables"_L1].toArray();
    ASSERT_EQ(tables.size(), 1);
    const QJsonObject table = tables[0].toObject();
    // One header flag per row: only the first of three rows is a header.
    EXPECT_EQ(table["header"_L1].toArray(), (QJsonArray{true, false, false}));
    // Header cells are bold and body cells are not.
    EXPECT_EQ(table["bold"_L1].toArray()[0].toArray(), (QJsonArray{true, true, true}));
    EXPECT_EQ(table["bold"_L1].toArray()[1].toArray()[1], false);
    // The short last row is filled up to the width of the table.
    EXPECT_EQ(table["rows"_L1].toArray()[2].toArray(), (QJsonArray{u"2"_s, chinese.risk2, QString()}));

    // 200×150 CSS px at 9525 EMU each; the 2000 px wide one shrunk to the text width (A4 less
    // two 2.54 cm margins), keeping its 8:1 shape.
    const QJsonArray images = python["images"_L1].toArray();
    ASSERT_EQ(images.size(), 2);
    // At 9525 EMU per CSS pixel, the 200×150 image becomes 1905000 × 1428750 EMU.
    EXPECT_EQ(images[0]["width"_L1].toInteger(), 200 * 9525);
    EXPECT_EQ(images[0]["height"_L1].toInteger(), 150 * 9525);
    // The text width is 9026 twips (the grid total checked later) at 635 EMU each, which is
    // 5731510. The 2000×250 image keeps its 8:1 shape, so its height is about 716439.
    EXPECT_EQ(images[1]["width"_L1].toInteger(), 5731510);
    EXPECT_NEAR(images[1]["height"_L1].toDouble(), 5731510 / 8.0, 1);
    EXPECT_EQ(images[0]["type"_L1].toInt(), 3); // WD_INLINE_SHAPE.PICTURE
}

TEST_F(DocxWriterTest, pdfHoldsTheChineseText)
{
    const QString pdf = s_written[u"chinese"_s].pdfText;
    // The PDF's extracted text must contain the Chinese strings, which shows the glyphs came out
    // as extractable text.
    for (const QString &expected : {chinese.overview, chinese.contractKind, chinese.fix2, chinese.quote})
        EXPECT_TRUE(pdf.contains(expected)) << expected.toStdString() << " not in:\n" << pdf.toStdString();
    EXPECT_TRUE(s_written[u"english"_s].pdfText.contains(english.quote));
}

// The model's risk marks are dots the document draws (a picture of each colour, not a glyph a
// font may lack) before their level words, and the columns are as wide as their text asks: the
// number column narrow, the quotes wide, "风险等级" on one line.
TEST_F(DocxWriterTest, riskMarksAreDrawnDotsAndColumnsFitTheirText)
{
    const Written &audit = s_written[u"audit"_s];
    // The audit report has a single table, so the first entry in the inspection's table list is
    // the one to check.
    const QJsonObject table = audit.python["tables"_L1].toArray().first().toObject();
    QList<int> grid;
    for (const QJsonValue &width : table["grid"_L1].toArray())
        grid.append(width.toInt());
    ASSERT_EQ(grid.size(), 6);
    // The six column widths, in twips, add up to 9026, the full text width. The quote column must
    // be more than twice the number column, and the level column must be narrower than the quote
    // column.
    EXPECT_EQ(std::accumulate(grid.cbegin(), grid.cend(), 0), 9026);
    EXPECT_GT(grid[2], 2 * grid[0]);
    // 9.5 pt is 190 twips per character, so four characters plus 216 for the cell margins keep
    // "风险等级" on one line.
    EXPECT_GE(grid[5], 4 * 190 + 216); // four characters of 9.5 pt and the cell margins
    EXPECT_LT(grid[5], grid[2]);

    // Opens the written file as a ZipPackage; if the file can't be read, the package gets empty
    // bytes.
    const ZipPackage zip([&] {
        QFile file(audit.docx);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }());
    const QJsonArray pictures = table["pictures"_L1].toArray();
    const QStringList marks{u"red"_s, u"amber"_s, u"blue"_s, u"green"_s};
    // One entry per table row, the header plus one per colour. Column 5 of a data row must hold
    // exactly one picture, and every other cell none.
    ASSERT_EQ(pictures.size(), 1 + marks.size());
    for (qsizetype row = 0; row < pictures.size(); ++row) {
        const QJsonArray cells = pictures[row].toArray();
        for (qsizetype c = 0; c < cells.size(); ++c) {
            const QJsonArray inCell = cells[c].toArray();
            if (row == 0 || c != 5) {
                EXPECT_TRUE(inCell.isEmpty()) << row << "," << c;
                continue;
            }
            ASSERT_EQ(inCell.size(), 1) << row;
            const QString target = inCell.first().toString();
            // Each colour has its own media part, named after the colour.
            EXPECT_EQ(target, u"media/mark-"_s + marks[row - 1] + u".png"_s);
            // The picture is the colour's dot: its middle the fill of the one colour table.
            const QImage dot = QImage::fromData(*zip.read(u"word/"_s + target, 1 << 20));
            ASSERT_FALSE(dot.isNull());
            // The dot's centre pixel, as uppercase hex without '#', must equal the colour table's
            // fill for that mark; a transparent corner shows the picture is a dot on a clear
            // ground.
            EXPECT_EQ(dot.pixelColor(dot.width() / 2, dot.height() / 2).name(QColor::HexRgb).sliced(1).toUpper(),
                      ReportColours::mark(marks[row - 1])->fill.toString());
            EXPECT_EQ(qAlpha(dot.pixel(0, 0)), 0);
        }
    }
    // The level cell's text is only the no-break space and the word, so the dot adds no character.
    EXPECT_EQ(table["rows"_L1].toArray()[1].toArray()[5].toString(), u"\u00A0高"_s);

    // LibreOffice shows the words and draws the dots: their colours are on the printed page.
    EXPECT_TRUE(audit.text.contains(u"风险等级"_s));
    EXPECT_TRUE(audit.pdfText.contains(u"高"_s) && audit.pdfText.contains(u"中"_s));
    QString problem;
    const QImage page = renderPdfPage(audit.pdf, 1, 150, s_dir->path(), &problem);
    ASSERT_FALSE(page.isNull()) << problem.toStdString();
    for (const QString &mark : marks) {
        // At least 40 pixels on the rendered first page must lie within 30 of each mark's fill,
        // which shows LibreOffice actually drew every dot.
        EXPECT_GT(pixelsNear(page, QColor(QString(u'#' + ReportColours::mark(mark)->fill)), 30), 40)
            << mark.toStdString();
    }
}

// The Word styles are drawn in the report palette, the one the PDF's page takes its colours from:
// as python-docx reads the styles, and on the page LibreOffice prints (the headings and the link).
TEST_F(DocxWriterTest, stylesTakeTheReportPalette)
{
    using ReportColours::palette;
    const Written &written = s_written[u"chinese"_s];
    const QJsonObject styles = written.python["styleColours"_L1].toObject();
    struct Expected {
        // An empty style name looks up the document's default text entry in styleColours.
        QString style; // empty: the document's default text
        QString key;
        QStringView colour;
    };
    QList<Expected> expected{{QString(), u"colour"_s, palette.text},
                             {u"Hyperlink"_s, u"colour"_s, palette.link},
                             {u"Quote"_s, u"colour"_s, palette.muted},
                             {u"Quote"_s, u"borders"_s, palette.quoteBar},
                             {u"Source Code"_s, u"fill"_s, palette.codeFill},
                             {u"Source Code"_s, u"borders"_s, palette.codeFill},
                             {u"Verbatim Char"_s, u"fill"_s, palette.codeFill},
                             {u"Table Grid"_s, u"borders"_s, palette.tableBorder}};
    // All six heading levels must carry the heading colour, not only the levels the sample uses.
    for (int level = 1; level <= 6; ++level)
        expected.append({u"Heading "_s + QString::number(level), u"colour"_s, palette.heading});
    for (const Expected &entry : expected) {
        const QJsonValue value = styles[entry.style][entry.key];
        // Borders are reported as an array of colours, while colour and fill are single strings,
        // so the expected value takes the matching shape.
        const QJsonValue wanted = entry.key == u"borders"_s ? QJsonValue(QJsonArray{entry.colour.toString()})
                                                            : QJsonValue(entry.colour.toString());
        EXPECT_EQ(value, wanted) << entry.style.toStdString() << " " << entry.key.toStdString();
    }

    QString problem;
    const QImage page = renderPdfPage(written.pdf, 1, 150, s_dir->path(), &problem);
    ASSERT_FALSE(page.isNull()) << problem.toStdString();
    // The thresholds require the heading colour and the link colour to really appear on the
    // printed page, not only in the styles.
    EXPECT_GT(pixelsNear(page, QColor(u'#' + palette.heading.toString()), 20), 1000);
    EXPECT_GT(pixelsNear(page, QColor(u'#' + palette.link.toString()), 20), 100);
}

// Control characters, non-characters and a lone surrogate are dropped, never written; a link
// to javascript: stays text; images that do not decode leave their description.
TEST_F(DocxWriterTest, hostileContentStillGivesADocument)
{
    const Written &hostile = s_written[u"hostile"_s];
    for (const QString &expected :
         {u"控制字符和非字符"_s, u"孤立代理之后"_s, u"脚本链接<&>\"'"_s, u"[坏图]"_s, u"[半张图]"_s, u"结尾"_s})
        EXPECT_TRUE(hostile.text.contains(expected)) << expected.toStdString() << " not in:\n"
                                                     << hostile.text.toStdString();
    // Neither broken image becomes a picture, and no media part is written for either.
    EXPECT_TRUE(hostile.python["images"_L1].toArray().isEmpty());
    EXPECT_EQ(hostile.python["title"_L1].toString(), u"标题"_s);
    EXPECT_FALSE(hostile.python["entries"_L1].toObject().contains("word/media/image1.png"_L1));

    EXPECT_TRUE(s_written[u"empty"_s].text.trimmed().isEmpty());
    // The empty report still has exactly one paragraph as python-docx reads it, and no visible
    // text.
    EXPECT_EQ(s_written[u"empty"_s].python["paragraphs"_L1].toArray().size(), 1);
}

} // namespace
