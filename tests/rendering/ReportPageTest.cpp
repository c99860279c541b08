/*
 * Checks the report page built from a `ReportContent` with two review tables and later extra
 * sections. It checks this in three ways: through `ReportRenderer`'s signals, which give the block
 * JSON that `ReportDocument::fromJson` reads; through a shown `QWebEngineView` whose layout and
 * computed styles are queried with scripts; and through the page's own block scripts. Each test
 * builds its page from the shared `WebPageEnvironment` and withdraws it before the view goes away.
 */
#include "WebTestSupport.h"
#include "reporting/QStringPrinting.h"

#include "rendering/ReportPage.h"
#include "rendering/ReportRenderer.h"
#include "rendering/WebPageEnvironment.h"
#include "reporting/ReportColours.h"
#include "reporting/ReportDocument.h"

#include <QColor>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <algorithm>
#include <tuple>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Failure messages show a run as what it draws.
void PrintTo(const ReportRun &run, std::ostream *os)
{
    // A run with a non-empty mark prints only as its dot, so its text and bold never show in a
    // failure message.
    if (!run.mark.isEmpty())
        *os << "dot(" << run.mark.toStdString() << ")";
    else
        *os << '"' << run.text.toStdString() << '"' << (run.bold ? " bold" : "");
}

// The report page an export is made from: the model's risk emoji become dots the page draws, a
// level column gets dots from its words, and tables take the widths their content asks for.

namespace {

// The level column is last, and each row carries a different risk emoji; the warning sign in row 5
// is expected to give the same amber dot as the yellow one. After the table, one emoji sits in
// prose and one inside a fenced code block, which must stay as it is.
const QString auditTable =
    u"| 序号 | 问题类型 | 原文表述 | 风险原因 | 修订建议 | 风险等级 |\n|---|---|---|---|---|---|\n"
    "| 1 | 付款期限不明 | “甲方应在验收合格后付款，付款方式由双方另行协商确定，乙方应开具合法有效的发票” | "
    "未约定付款期限，乙方的回款时间无法预期 | 写明验收合格后三十日内付清全部货款，并约定逾期付款的违约责任 | 🔴 高 |\n"
    "| 2 | 交付地点 | “乙方应送货至甲方仓库” | 仓库地址未写明 | 补充交付地点 | 🟡 中 "
    "|\n"
    "| 3 | 验收 | “验收标准另行约定” | 标准不明 | 写明验收标准 | 🔵 低 |\n"
    "| 4 | Notice | “Notices by e-mail” | No address | Name the address | 🟢 Low |\n"
    "| 5 | 保密 | “双方应保守秘密” | 期限不明 | 写明保密期限 | ⚠️ 注意 |\n\n"
    "整体风险 🔴 较高。\n\n```\n🔴 代码里照原样\n```\n"_s;

// As the findings table is written: the level column holds only words, and is the narrowest.
const QString findingsTable =
    u"| 等级 | 审核 | 类型 | 原文 | 原文位置 | 理由 | 建议 |\n|---|---|---|---|---|---|---|\n"
    "| 高 | 业务条款 | 付款期限不明 | “甲方应在验收合格后付款” | 原文已定位 | 未约定付款期限 | 写明验收后三十日内 |\n"
    "| 中（原为高） | 业务条款 | 交付地点 | “乙方应送货至甲方仓库” | 合同中未找到 | 合同中没有这句 | 补充交付地点 |\n"
    "| Medium | 法律条款 | Notice | “Notices by e-mail” | 合同中未找到 | No address | Name the address |\n"
    "| 未定级 | 法律条款 | 保密 | “双方应保守秘密” | 原文已定位 | 期限不明 | 写明保密期限 |\n"_s;

// The audit section comes before the findings section, so the audit table is the page's first
// table. The first test reads `tables[0]` as the audit table, and the layout test's
// `querySelector('table')` finds its six columns.
ReportContent content()
{
    ReportContent report;
    report.lang = u"zh-CN"_s;
    report.title = u"采购合同 - 审核报告"_s;
    report.details = {u"文档类型：TXT"_s};
    ReportSection audit;
    audit.heading = u"业务条款"_s;
    audit.text = auditTable;
    ReportSection findings;
    findings.heading = u"问题清单"_s;
    findings.text = findingsTable;
    report.sections = {audit, findings};
    return report;
}

// The page scheme is registered once per suite, before any test builds its environment; each test
// then gets a fresh environment over the copied libraries.
class ReportPageTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { WebPageEnvironment::registerPageScheme(); }

    WebPageEnvironment environment{WebTest::libraryFolder()};
};

// The expected content of a level cell: the dot, then a plain run whose text starts with the
// no-break space.
ReportRuns dotThen(const QString &mark, const QString &text)
{
    return {ReportRun::dot(mark), ReportRun::plain(text)};
}

// The blocks the Word export is written from: every emoji outside code is its colour's dot, the
// words kept after it (joined to it by a no-break space); a level column's word gets the dot of
// its level.
TEST_F(ReportPageTest, riskMarksBecomeDotsInThePageAndItsBlocks)
{
    // The spies are made before `load`, so no signal can be missed. Both waits also end on
    // `failed`, so a failing page stops the test at once instead of waiting for the deadline.
    ReportRenderer renderer(environment);
    QSignalSpy ready(&renderer, &ReportRenderer::ready);
    QSignalSpy blocks(&renderer, &ReportRenderer::blocksReady);
    QSignalSpy failed(&renderer, &ReportRenderer::failed);
    renderer.load(content());
    ASSERT_TRUE(WebTest::waitUntil([&] { return !ready.isEmpty() || !failed.isEmpty(); }));
    ASSERT_TRUE(failed.isEmpty());
    renderer.readBlocks();
    ASSERT_TRUE(WebTest::waitUntil([&] { return !blocks.isEmpty() || !failed.isEmpty(); }));
    ASSERT_TRUE(failed.isEmpty());
    // `blocksReady` carries one argument, the document's JSON as a string.
    const ReportDocument document = ReportDocument::fromJson(
        QJsonDocument::fromJson(blocks.constFirst().constFirst().toString().toUtf8()).object());

    QList<ReportBlock> tables;
    QList<ReportBlock> others;
    for (const ReportBlock &block : document.blocks)
        (block.type == ReportBlockType::table ? tables : others).append(block);
    ASSERT_EQ(tables.size(), 2);
    QList<ReportRuns> auditLevels;
    // The last cell of every audit row, the header included; the header stays a single plain run
    // with no dot.
    for (const QList<ReportRuns> &row : tables[0].rows)
        auditLevels.append(row.last());
    EXPECT_EQ(auditLevels, (QList<ReportRuns>{{ReportRun::plain(u"风险等级"_s)},
                                              dotThen(u"red"_s, u"\u00A0高"_s),
                                              dotThen(u"amber"_s, u"\u00A0中"_s),
                                              dotThen(u"blue"_s, u"\u00A0低"_s),
                                              dotThen(u"green"_s, u"\u00A0Low"_s),
                                              dotThen(u"amber"_s, u"\u00A0注意"_s)}));
    QList<ReportRuns> findingLevels;
    // `sliced(1)` drops the header row. In this table the level column is the first, and holds
    // only words, so each dot comes from the word: "中（原为高）" gets amber from its leading level, and
    // "未定级" gets grey.
    for (const QList<ReportRuns> &row : tables[1].rows.sliced(1))
        findingLevels.append(row.first());
    EXPECT_EQ(findingLevels,
              (QList<ReportRuns>{dotThen(u"red"_s, u"\u00A0高"_s), dotThen(u"amber"_s, u"\u00A0中（原为高）"_s),
                                 dotThen(u"amber"_s, u"\u00A0Medium"_s), dotThen(u"grey"_s, u"\u00A0未定级"_s)}));

    bool sawParagraph = false;
    bool sawCode = false;
    for (const ReportBlock &block : others) {
        // The closing paragraph is told apart by its three runs: text, dot, text.
        if (block.type == ReportBlockType::paragraph && block.runs.size() == 3) {
            EXPECT_EQ(block.runs, (ReportRuns{ReportRun::plain(u"整体风险 "_s), ReportRun::dot(u"red"_s),
                                              ReportRun::plain(u"\u00A0较高。"_s)}));
            sawParagraph = true;
        }
        if (block.type == ReportBlockType::code) {
            // Inside code the emoji is kept as a character, and no dot is made.
            EXPECT_EQ(block.text, u"🔴 代码里照原样\n"_s);
            sawCode = true;
        }
    }
    EXPECT_TRUE(sawParagraph && sawCode);
}

// Laid out at the printed page's width (A4 less the margins): the number and level columns as
// narrow as their headers on one line, the quote column wide.
TEST_F(ReportPageTest, tablesTakeTheWidthTheirContentAsks)
{
    QWebEngineView view;
    // The page uses the environment's profile, so the registered scheme serves it. Parented to the
    // view, the page is destroyed with it.
    auto *page = new QWebEnginePage(environment.profile(), &view);
    view.setPage(page);
    view.resize(673, 900); // 178 mm at 96 dpi
    view.show();
    page->load(environment.publishPage(&view, ReportPage::html(content(), environment.scriptDirectory())));
    // Layout is only measured once the page's script reports that it is ready.
    ASSERT_TRUE(WebTest::waitForScript(page, u"window.reportStatus === 'ready'"_s));
    // For each header cell, this returns its width and how many line boxes its content spans; a
    // header that wraps gives more than one rect.
    const QVariantList columns = WebTest::evaluate(page, uR"(
        Array.from(document.querySelector('table').tHead.rows[0].cells).map(cell => {
            const range = document.createRange();
            range.selectNodeContents(cell);
            return { width: cell.getBoundingClientRect().width, lines: range.getClientRects().length };
        }))"_s)
                                     .toList();
    ASSERT_EQ(columns.size(), 6);
    // On failure, the width of the wrapped column is printed.
    for (const QVariant &column : columns)
        EXPECT_EQ(column.toMap()[u"lines"_s].toInt(), 1) << column.toMap()[u"width"_s].toDouble();
    const auto width = [&](int c) { return columns[c].toMap()[u"width"_s].toDouble(); };
    // Column 0 is the number, 2 the quote and 5 the level. The quote column must be wider than an
    // even sixth of the 673 px page, and the narrow columns well under it.
    EXPECT_LT(width(0), width(2) / 3);
    EXPECT_LT(width(5), width(2) / 2);
    EXPECT_GT(width(2), 673 / 6.0);
    // Every dot on the line of the word after it, in the findings table's narrow level column too.
    EXPECT_EQ(WebTest::evaluate(page, uR"(
        Array.from(document.querySelectorAll('td.risk-level .risk-mark')).filter(dot => {
            const range = document.createRange();
            range.selectNodeContents(dot.nextSibling);
            const rects = range.getClientRects();
            const box = dot.getBoundingClientRect();
            return rects.length === 0 ||
                Math.abs(rects[0].top + rects[0].bottom - box.top - box.bottom) / 2 > box.height;
        }).length)"_s)
                  .toInt(),
              0);
    // The dots are drawn boxes, round and coloured, not characters.
    const QVariantMap dot = WebTest::evaluate(page, uR"((() => {
        const dot = document.querySelector('td.risk-level .risk-mark');
        const style = getComputedStyle(dot);
        return { text: dot.textContent, colour: style.backgroundColor, radius: style.borderRadius,
                 width: dot.getBoundingClientRect().width };
    })())"_s)
                                .toMap();
    EXPECT_EQ(dot[u"text"_s].toString(), QString());
    // Computed styles report colours in `rgb(r, g, b)` form, so the expected value is written that
    // way.
    EXPECT_EQ(dot[u"colour"_s].toString(), u"rgb(224, 68, 62)"_s);
    EXPECT_EQ(dot[u"radius"_s].toString(), u"50%"_s);
    EXPECT_GT(dot[u"width"_s].toDouble(), 5);
    // The published page is withdrawn while the view still exists.
    environment.withdrawPages(&view);
}

// "1F3864" as a computed style gives it.
QString cssColour(QStringView rrggbb)
{
    // `QColor` needs the `#` prefix to parse the six hex digits. For example, "1F3864" becomes
    // `#1F3864`, which gives "rgb(31, 56, 100)".
    const QColor colour(u'#' + rrggbb.toString());
    return u"rgb(%1, %2, %3)"_s.arg(colour.red()).arg(colour.green()).arg(colour.blue());
}

// Every colour of the page is the report palette's, the one the Word styles are written from:
// text, headings, links, quotes, code, rules and tables as the page draws them, and the ground of
// the diagram's picture that goes into the Word report.
TEST_F(ReportPageTest, coloursComeFromTheReportPalette)
{
    using ReportColours::palette;
    ReportContent report = content();
    ReportSection prose;
    prose.heading = u"概览"_s;
    // The prose holds one of each element the table below queries: an h2, a link, inline code, a
    // blockquote and a rule.
    prose.text =
        u"## 合同概况\n\n详见 [官方网站](https://example.com)，条款 `3.1`。\n\n> 乙方应送货至甲方仓库。\n\n---\n"_s;
    ReportSection diagram;
    diagram.kind = ReportSection::Kind::diagram;
    diagram.heading = u"流程图"_s;
    diagram.text = u"flowchart TD\n  A[签约] --> B[交付]\n"_s;
    report.sections.append({prose, diagram});

    QWebEngineView view;
    auto *page = new QWebEnginePage(environment.profile(), &view);
    view.setPage(page);
    view.resize(673, 900);
    view.show();
    page->load(environment.publishPage(&view, ReportPage::html(report, environment.scriptDirectory())));
    ASSERT_TRUE(WebTest::waitForScript(page, u"window.reportStatus === 'ready'"_s));

    // Each entry holds a selector, a CSS property and the palette colour it must compute to. The
    // striped-row selector needs the audit table's second body row.
    const QList<std::tuple<QString, QString, QStringView>> drawn{
        {u"body"_s, u"color"_s, palette.text},
        {u"body"_s, u"background-color"_s, palette.page},
        {u"header h1"_s, u"color"_s, palette.heading},
        {u"section > h1"_s, u"color"_s, palette.heading},
        {u"section h2"_s, u"color"_s, palette.heading},
        {u"header .detail"_s, u"color"_s, palette.muted},
        {u"section > h1"_s, u"border-bottom-color"_s, palette.rule},
        {u"hr"_s, u"border-top-color"_s, palette.rule},
        {u"a"_s, u"color"_s, palette.link},
        {u"blockquote"_s, u"color"_s, palette.muted},
        {u"blockquote"_s, u"border-left-color"_s, palette.quoteBar},
        {u"p code"_s, u"background-color"_s, palette.codeFill},
        {u"pre code"_s, u"background-color"_s, palette.codeFill},
        {u"th"_s, u"background-color"_s, palette.tableHeaderFill},
        {u"th"_s, u"border-left-color"_s, palette.tableBorder},
        {u"td"_s, u"border-bottom-color"_s, palette.tableBorder},
        {u"tbody tr:nth-child(even) td"_s, u"background-color"_s, palette.tableStripe},
    };
    for (const auto &[selector, property, colour] : drawn) {
        // A missing node yields the text "no <selector>", so the comparison fails showing which
        // selector found nothing.
        const QString script =
            u"(() => { const node = document.querySelector('%1');"
            " return node ? getComputedStyle(node).getPropertyValue('%2') : 'no %1'; })()"_s.arg(selector, property);
        EXPECT_EQ(WebTest::evaluate(page, script).toString(), cssColour(colour))
            << selector.toStdString() << " " << property.toStdString();
    }

    // The blocks are read here through the page's own scripts, without the renderer: start the
    // export, poll until `reportBlocksJson` is set, then fetch the JSON.
    WebTest::evaluate(page, ReportPage::startBlocksScript.toString());
    ASSERT_TRUE(WebTest::waitForScript(page, u"window.reportBlocksJson !== null"_s));
    const ReportDocument document = ReportDocument::fromJson(
        QJsonDocument::fromJson(WebTest::evaluate(page, ReportPage::blocksScript.toString()).toString().toUtf8())
            .object());
    const auto image = std::find_if(document.blocks.cbegin(), document.blocks.cend(),
                                    [](const ReportBlock &block) { return block.type == ReportBlockType::image; });
    ASSERT_NE(image, document.blocks.cend());
    const QImage picture = QImage::fromData(image->png);
    ASSERT_FALSE(picture.isNull());
    // The picture's top-left pixel is the diagram's ground. It is compared as uppercase hex
    // without `#`, the form the palette holds.
    EXPECT_EQ(picture.pixelColor(0, 0).name(QColor::HexRgb).sliced(1).toUpper(), palette.page.toString());
    environment.withdrawPages(&view);
}

} // namespace
