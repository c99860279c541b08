/*
 * Checks ReportDocument::fromJson against JSON shaped like what the result page sends. A full
 * document with one block of each kind must equal one built through the ReportBlock and ReportRun
 * factories. Malformed values must be dropped or clamped to the values the tests expect. A quote
 * nested 500 deep must come back exactly ReportDocument::maxNestingDepth levels deep.
 */
#include "QStringPrinting.h"
#include "reporting/ReportDocument.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QJsonObject json(const char *text)
{
    // Invalid or non-object JSON gives an empty object, so a typo in a literal shows up as a
    // failed comparison.
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// A risk mark's dot comes as its colour's key; a key the colour table does not know is dropped.
TEST(ReportDocumentJson, readsEveryBlockTheResultPageSends)
{
    // The table's second header cell, [], must come back as an empty cell, not be dropped, as the
    // expected {} below shows.
    const ReportDocument read = ReportDocument::fromJson(json(R"json({
        "lang": "zh-CN", "title": "采购合同 - 审核报告",
        "blocks": [
          {"type": "heading", "level": 2, "runs": [{"text": "一、概述"}]},
          {"type": "paragraph", "runs": [{"text": "粗", "bold": true}, {"break": true},
                                        {"text": "斜", "italic": true}, {"text": "x()", "code": true},
                                        {"text": "链接", "link": "https://example.com"}]},
          {"type": "list", "ordered": true, "start": 3, "items": [
             [{"type": "paragraph", "runs": [{"text": "甲"}]},
              {"type": "list", "ordered": false, "items": [[{"type": "paragraph", "runs": [{"text": "乙"}]}]]}]]},
          {"type": "table", "headerRows": 1, "rows": [[[{"text": "序号"}], []],
                                                      [[{"text": "1"}], [{"mark": "red"}, {"text": " 高"}, {"mark": "chartreuse"}]]]},
          {"type": "code", "text": "a\n  b"},
          {"type": "quote", "blocks": [{"type": "paragraph", "runs": [{"text": "引文"}]}]},
          {"type": "rule"},
          {"type": "image", "png": "iVBORw0=", "width": 640, "height": 480, "alt": "业务流程图"}
        ]})json"));

    ReportDocument expected;
    expected.lang = u"zh-CN"_s;
    expected.title = u"采购合同 - 审核报告"_s;
    // Shorthand for the one-run plain paragraphs that the list items and the quote hold.
    const auto paragraph = [](const QString &text) { return ReportBlock::paragraph({ReportRun::plain(text)}); };
    expected.blocks = {
        ReportBlock::heading(2, {ReportRun::plain(u"一、概述"_s)}),
        ReportBlock::paragraph({ReportRun::strong(u"粗"_s), ReportRun::newLine(), ReportRun::emphasis(u"斜"_s),
                                ReportRun::inlineCode(u"x()"_s),
                                ReportRun::linked(u"链接"_s, u"https://example.com"_s)}),
        ReportBlock::list(true, {{paragraph(u"甲"_s), ReportBlock::list(false, {{paragraph(u"乙"_s)}})}}, 3),
        ReportBlock::table({{{ReportRun::plain(u"序号"_s)}, {}},
                            {{ReportRun::plain(u"1"_s)}, {ReportRun::dot(u"red"_s), ReportRun::plain(u" 高"_s)}}},
                           1),
        ReportBlock::code(u"a\n  b"_s),
        ReportBlock::quote({paragraph(u"引文"_s)}),
        ReportBlock::rule(),
        ReportBlock::image(QByteArray::fromBase64("iVBORw0="), 640, 480, u"业务流程图"_s),
    };
    EXPECT_EQ(read, expected);
}

// The page is code of ours, but what it sends is still data: nothing in it may crash the
// reader or produce values the writer cannot use.
TEST(ReportDocumentJson, odditiesAreSkippedOrClamped)
{
    // Eleven entries go in. The unknown type, the string, the number, the list with no items and
    // the table whose rows are [] and "x" are all expected to vanish, which leaves six.
    const ReportDocument read = ReportDocument::fromJson(json(R"json({
        "lang": 5,
        "blocks": [
          {"type": "video", "src": "x"}, "not an object", 7,
          {"type": "heading", "level": 0, "runs": "not a list"},
          {"type": "heading", "level": 99, "runs": [{"text": ""}, {"bold": true}, 3]},
          {"type": "list", "items": []},
          {"type": "list", "ordered": true, "start": -4, "items": [[]]},
          {"type": "table", "headerRows": 7, "rows": [[[{"text": "a"}]]]},
          {"type": "table", "rows": [[], "x"]},
          {"type": "image", "png": "%%% not base64", "width": -3, "height": "tall"},
          {"type": "image", "png": "data:image/png;base64,iVBORw0=", "width": 1e308, "height": 10}
        ]})json"));
    ASSERT_EQ(read.blocks.size(), 6);
    // A lang that is not a string falls back to en-US.
    EXPECT_EQ(read.lang, u"en-US"_s);
    // Heading levels clamp into 1..6 (0 gives 1, 99 gives 6). Runs that are not a list, have empty
    // or no text, or are not objects leave no runs at all.
    EXPECT_EQ(read.blocks[0], ReportBlock::heading(1, {}));
    EXPECT_EQ(read.blocks[1], ReportBlock::heading(6, {}));
    // The negative start becomes 0, and the single empty item is kept as an empty item.
    EXPECT_EQ(read.blocks[2], ReportBlock::list(true, {{}}, 0));
    // A headerRows of 7 over a table of a single row comes back as 1.
    EXPECT_EQ(read.blocks[3].headerRows, 1);
    // Undecodable base64 leaves no PNG, and a negative or non-numeric size reads as 0.
    EXPECT_EQ(read.blocks[4], ReportBlock::image({}, 0, 0, {}));
    // The "data:image/png;base64," prefix is stripped before decoding, and a width of 1e308 clamps
    // to 100000.
    EXPECT_EQ(read.blocks[5].width, 100000);
    EXPECT_EQ(read.blocks[5].png, QByteArray::fromBase64("iVBORw0="));
}

TEST(ReportDocumentJson, deepNestingIsCut)
{
    QJsonObject block{{u"type"_s, u"paragraph"_s}, {u"runs"_s, QJsonArray{QJsonObject{{u"text"_s, u"深"_s}}}}};
    // 500 wrappings is far beyond maxNestingDepth, so the result shows where the reader cuts.
    for (int i = 0; i < 500; ++i)
        block = QJsonObject{{u"type"_s, u"quote"_s}, {u"blocks"_s, QJsonArray{block}}};
    const ReportDocument read = ReportDocument::fromJson(QJsonObject{{u"blocks"_s, QJsonArray{block}}});
    int depth = 0;
    // Walks down first children until a block has no child blocks, so either the innermost
    // paragraph or the cut quote ends the walk.
    for (const ReportBlock *at = &read.blocks.first(); !at->blocks.isEmpty(); at = &at->blocks.first())
        ++depth;
    EXPECT_EQ(depth, ReportDocument::maxNestingDepth);
}

} // namespace
