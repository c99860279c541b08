/*
 * Tests QuoteText. pieces removes clause references such as 第三条, 3.1.2, （一）, 2、 or "Article 5"
 * from a quote and splits it at ……, … and ..., while numbers, dates and words that only look like
 * references stay. quotesInCell takes the quoted text out of a table cell across several kinds of
 * quotation mark, and returns nothing for cells that say there is nothing to quote.
 */
#include "findings/QuoteText.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(QuoteText, takesClauseReferencesOffAndCutsAtEllipses)
{
    const struct {
        QString quote;
        QStringList pieces;
    } cases[] = {
        {u"第三条 甲方应付款"_s, {u"甲方应付款"_s}},
        {u"第3.1条第2款：甲方应付款"_s, {u"甲方应付款"_s}},
        {u"第十二章第一节 甲方"_s, {u"甲方"_s}},
        {u"3.1.2 甲方应付款"_s, {u"甲方应付款"_s}},
        {u"（一）甲方应付款"_s, {u"甲方应付款"_s}},
        {u"2、甲方应付款"_s, {u"甲方应付款"_s}},
        {u"Article 5, Clause 3.2: The Buyer shall pay"_s, {u"The Buyer shall pay"_s}},
        {u"Section 4(a) - Notices"_s, {u"Notices"_s}},
        {u"甲方应付款（第三条）"_s, {u"甲方应付款"_s}},
        {u"甲方应……付款...乙方…收货"_s, {u"甲方应"_s, u"付款"_s, u"乙方"_s, u"收货"_s}},
        {u"第三条……"_s, {}},
        // Text that only looks like a reference stays.
        {u"第三方不得使用"_s, {u"第三方不得使用"_s}},
        {u"3.5%的违约金"_s, {u"3.5%的违约金"_s}},
        {u"30 days after delivery"_s, {u"30 days after delivery"_s}},
        {u"2024年1月1日前"_s, {u"2024年1月1日前"_s}},
        {u"Articles of association"_s, {u"Articles of association"_s}},
    };
    // In 第三条…… the reference goes and the ellipsis leaves no text, so no piece remains.
    for (const auto &c : cases)
        EXPECT_EQ(QuoteText::pieces(c.quote), c.pieces) << c.quote.toStdString();
}

TEST(QuoteText, findsTheQuotesOfACell)
{
    const struct {
        QString cell;
        QStringList quotes;
    } cases[] = {
        {u"第二条“甲方付款”；第五条「乙方交货」"_s, {u"甲方付款"_s, u"乙方交货"_s}},
        {u"『全部』及＂部分＂"_s, {u"全部"_s, u"部分"_s}},
        {u"“未闭合的引文"_s, {u"未闭合的引文"_s}},
        {u"“第4.1条 甲方”"_s, {u"甲方"_s}},
        {u"无"_s, {}},
        {u"N/A"_s, {}},
        {u"（无）"_s, {}},
        {u"合同中未约定验收标准"_s, {}},
        {u""_s, {}},
        {u"第九条 合同未尽事宜由双方协商"_s, {u"合同未尽事宜由双方协商"_s}},
    };
    // An opening mark with no closing one quotes to the end of the cell. A reference inside the
    // quote marks is removed as well.
    for (const auto &c : cases)
        EXPECT_EQ(QuoteText::quotesInCell(c.cell), c.quotes) << c.cell.toStdString();
}

} // namespace
