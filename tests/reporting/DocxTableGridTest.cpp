#include "reporting/DocxTableGrid.h"
#include "reporting/DocxPage.h"

#include <gtest/gtest.h>

#include <numeric>

using namespace Qt::StringLiterals;

// A Word table's column widths from its content: a number column narrow, long text given the
// room, no header word broken, and always the whole text width.

namespace {

constexpr int width = DocxPage::textWidthTwips;

ReportRuns text(const QString &t)
{
    return {ReportRun::plain(t)};
}

int sum(const QList<int> &widths)
{
    return std::accumulate(widths.cbegin(), widths.cend(), 0);
}

// The width a header of East Asian characters needs on one line.
int headerWidth(const QString &header)
{
    return static_cast<int>(header.size() * DocxTableGrid::emTwips) + DocxTableGrid::cellMarginsTwips;
}

TEST(DocxTableGrid, anAuditTableGivesItsQuotesTheRoomAndKeepsHeadersWhole)
{
    const QStringList header{u"序号"_s, u"问题类型"_s, u"原文表述"_s, u"风险原因"_s, u"修订建议"_s, u"风险等级"_s};
    QList<QList<ReportRuns>> rows{{}};
    for (const QString &cell : header)
        rows[0].append(text(cell));
    for (int i = 1; i <= 3; ++i) {
        rows.append(
            {text(QString::number(i)),
             text(u"付款期限不明"_s),
             text(u"“甲方应在验收合格后付款，付款方式由双方另行协商确定，乙方应开具合法有效的增值税专用发票”"_s),
             text(u"未约定付款期限，乙方的回款时间无法预期，存在长期拖欠的风险"_s),
             text(u"写明验收合格后三十日内付清全部货款，并约定逾期付款的违约责任"_s),
             {ReportRun::dot(u"red"_s), ReportRun::plain(u" 高"_s)}});
    }
    const QList<int> widths = DocxTableGrid::columnWidths(rows, 1, width);
    ASSERT_EQ(widths.size(), 6);
    EXPECT_EQ(sum(widths), width);
    for (qsizetype c = 0; c < header.size(); ++c)
        EXPECT_GE(widths[c], headerWidth(header[c])) << header[c].toStdString();
    EXPECT_LT(widths[0], headerWidth(u"序号"_s) * 1.3);
    EXPECT_LT(widths[5], headerWidth(u"风险等级"_s) * 1.3);
    // The quote, the reason and the suggestion share what the short columns leave.
    for (const qsizetype c : {2, 3, 4})
        EXPECT_GT(widths[c], width / 5) << c;
    EXPECT_GT(widths[2], widths[3]);
}

// Everything fits on one line: each column gets what its text asks, the spare width in the same
// proportion.
TEST(DocxTableGrid, aTableThatFitsKeepsEveryCellOnOneLine)
{
    const QList<QList<ReportRuns>> rows{{text(u"No."_s), text(u"Risk"_s), text(u"Level"_s)},
                                        {text(u"1"_s), text(u"Late payment"_s), text(u"High"_s)},
                                        {text(u"2"_s), text(u"No cap on the penalty"_s), {}}};
    const QList<int> widths = DocxTableGrid::columnWidths(rows, 1, width);
    ASSERT_EQ(widths.size(), 3);
    EXPECT_EQ(sum(widths), width);
    EXPECT_GT(widths[1], widths[2]);
    EXPECT_GT(widths[2], widths[0]);
}

TEST(DocxTableGrid, textTooWideForThePageStillGivesTheTextWidth)
{
    struct Case {
        const char *name;
        QList<QList<ReportRuns>> rows;
        int headerRows;
    };
    const QString address = u"https://example.com/"_s + QString(u"a"_s).repeated(300);
    QList<ReportRuns> manyHeaders;
    for (int i = 0; i < 12; ++i)
        manyHeaders.append(text(u"风险等级说明"_s));
    const QList<Case> cases{
        {"an address longer than the page", {{text(u"Link"_s), text(u"Note"_s)}, {text(address), text(u"See"_s)}}, 1},
        {"more header words than the page holds", {manyHeaders}, 1},
        {"ragged rows and an empty column", {{text(u"a"_s), {}, text(u"c"_s)}, {text(u"d"_s)}}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<int> widths = DocxTableGrid::columnWidths(c.rows, c.headerRows, width);
        ASSERT_EQ(widths.size(), c.rows.first().size());
        EXPECT_EQ(sum(widths), width);
        for (const int w : widths)
            EXPECT_GT(w, 0);
    }
    // The address may break; the column beside it keeps room for its word.
    const QList<int> linked = DocxTableGrid::columnWidths(cases[0].rows, 1, width);
    EXPECT_GE(linked[1], 2 * DocxTableGrid::emTwips + DocxTableGrid::cellMarginsTwips);
    // Equal needs, equal shares.
    const QList<int> equal = DocxTableGrid::columnWidths(cases[1].rows, 1, width);
    EXPECT_LE(*std::max_element(equal.cbegin(), equal.cend()) - *std::min_element(equal.cbegin(), equal.cend()), 12);
}

} // namespace
