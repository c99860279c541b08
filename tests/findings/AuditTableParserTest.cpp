/*
 * Tests that audit answers written as markdown tables turn into findings. Each parse case pairs a
 * stage and an answer with the findings it must yield. Each case is checked field by field and
 * then as a whole. Further tests cover an answer's three audits read together, the playbook
 * table's status column, and how a risk cell maps to a level. Every expected value is built
 * through the same helper, so its trailing status stays empty unless the table has a status
 * column.
 */
#include "findings/AuditTableParser.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Builds an expected finding whose last member, the rule status, is std::nullopt, because audit
// tables carry no status column; the playbook test checks that status separately.
Finding finding(AuditStage stage, int number, const QString &type, const QStringList &quotes, const QString &quoteCell,
                const QString &reason, const QString &suggestion, RiskLevel level)
{
    return Finding{stage, number, type, quotes, quoteCell, reason, suggestion, level, std::nullopt};
}

// One table-driven case: its name labels failures through SCOPED_TRACE, and its expected list
// gives the findings in the order they appear in the answer.
struct ParseCase {
    const char *name;
    AuditStage stage;
    QString markdown;
    QList<Finding> expected;
};

// Short aliases so that the long case literals below stay readable.
const AuditStage foundation = AuditStage::foundation;
const AuditStage business = AuditStage::business;
const AuditStage legal = AuditStage::legal;

QList<ParseCase> parseCases()
{
    // The expected values show the normalising rules. Bold markers and backticks are dropped, and
    // <br> becomes a newline. An escaped pipe becomes a plain pipe inside its cell. A missing
    // suggestion column gives a null string. The quote cell keeps its clause reference, while
    // quotes hold only the quoted text.
    return {
        {"chinese_as_asked",
         foundation,
         u"| 序号 | 问题类型 | 原文表述 | 风险原因 | 修订建议 | 风险等级 |\n"
         "|------|----------|----------|----------|----------|----------|\n"
         "| 1 | 文本准确性 | 第三条第2款：“大写金额为壹拾万元整，小写金额为100,000.00元” | "
         "大小写金额**不一致**<br>需核对 | "
         "统一金额表述 | 🔴 高 |\n"
         "| 2 | 语言表述清晰性 | 第5.1条“乙方应尽快交货” | “尽快”含义模糊 | 明确为“合同签订后10日内” | "
         "🟡 "
         "中 "
         "|\n"
         "| 3 | 格式规范性 | 第七条 “（一）甲方……签字盖章” | 编号不连贯 | 重新编号 | 🔵低 |\n"
         "\n**高风险事项总结：** 金额大小写不一致。\n"_s,
         {finding(foundation, 1, u"文本准确性"_s, {u"大写金额为壹拾万元整，小写金额为100,000.00元"_s},
                  u"第三条第2款：“大写金额为壹拾万元整，小写金额为100,000.00元”"_s, u"大小写金额不一致\n需核对"_s,
                  u"统一金额表述"_s, RiskLevel::high),
          finding(foundation, 2, u"语言表述清晰性"_s, {u"乙方应尽快交货"_s}, u"第5.1条“乙方应尽快交货”"_s,
                  u"“尽快”含义模糊"_s, u"明确为“合同签订后10日内”"_s, RiskLevel::medium),
          finding(foundation, 3, u"格式规范性"_s, {u"甲方……签字盖章"_s}, u"第七条 “（一）甲方……签字盖章”"_s,
                  u"编号不连贯"_s, u"重新编号"_s, RiskLevel::low)}},

        // Columns reordered, an extra column, no suggestion column, no outer pipes, aligned
        // delimiters, an escaped pipe, inline code, italics and the level in words only.
        {"english_reordered",
         business,
         u"Here is the audit.\n\n"
         "Risk Level | No. | Original Clause | Clause Location | Issue Type | Risk Reason\n"
         ":---: | :-- | --- | --- | --- | ---:\n"
         "High | 1 | Article 5: \"Payment within 30 days \\| upon `invoice`\" | Art. 5 | Price Terms | *No* due date\n"
         "**Medium** 🟡 | 2 | Section 4.2 \"Delivery at Seller's site\" | 4.2 | Delivery Terms | Place unclear\n"_s,
         {finding(business, 1, u"Price Terms"_s, {u"Payment within 30 days | upon invoice"_s},
                  u"Article 5: \"Payment within 30 days | upon invoice\""_s, u"No due date"_s, QString(),
                  RiskLevel::high),
          finding(business, 2, u"Delivery Terms"_s, {u"Delivery at Seller's site"_s},
                  u"Section 4.2 \"Delivery at Seller's site\""_s, u"Place unclear"_s, QString(), RiskLevel::medium)}},

        // Split by a blank line and by prose, the header repeated, a row without a quote, a row
        // without a number, a summary table that is not an audit's.
        {"split_and_repeated",
         legal,
         u"| 序号 | 问题类型 | 条款原文 | 风险原因 | 修改建议 | 风险等级 |\n"
         "| --- | --- | --- | --- | --- | --- |\n"
         "| 1 | 违约责任条款 | 第八条“违约金为合同总额的50%” | 过高 | 调整为20% | 🔴 |\n"
         "\n"
         "| 2 | 保密条款 | 合同未约定保密期限 | 期限缺失 | 增加保密期限 | 🟡 |\n"
         "以下继续：\n"
         "| 序号 | 问题类型 | 条款原文 | 风险原因 | 修改建议 | 风险等级 |\n"
         "| | 争议解决条款 | “提交仲裁”与“向法院起诉” | 约定冲突 | 择一 | 🔴 高 |\n"
         "\n"
         "| 事项 | 说明 |\n"
         "| --- | --- |\n"
         "| 高风险 | 2 项 |\n"_s,
         {finding(legal, 1, u"违约责任条款"_s, {u"违约金为合同总额的50%"_s}, u"第八条“违约金为合同总额的50%”"_s,
                  u"过高"_s, u"调整为20%"_s, RiskLevel::high),
          finding(legal, 2, u"保密条款"_s, {}, u"合同未约定保密期限"_s, u"期限缺失"_s, u"增加保密期限"_s,
                  RiskLevel::medium),
          finding(legal, 3, u"争议解决条款"_s, {u"提交仲裁"_s, u"向法院起诉"_s}, u"“提交仲裁”与“向法院起诉”"_s,
                  u"约定冲突"_s, u"择一"_s, RiskLevel::high)}},

        // A quote nested in a quote, an unmarked quote after its clause number, a header
        // without a delimiter row inside a code fence.
        {"nested_and_unmarked",
         foundation,
         u"```markdown\n"
         "|序号|问题类型|原文|风险原因|修订建议|风险等级|\n"
         "|1|文本一致性|“按“附件一”执行”|附件缺失|补充附件|中|\n"
         "|2|文本准确性|3.2 甲方于每月5日前付款|日期不明|明确|低风险|\n"
         "```\n"_s,
         {finding(foundation, 1, u"文本一致性"_s, {u"按“附件一”执行"_s}, u"“按“附件一”执行”"_s, u"附件缺失"_s,
                  u"补充附件"_s, RiskLevel::medium),
          finding(foundation, 2, u"文本准确性"_s, {u"甲方于每月5日前付款"_s}, u"3.2 甲方于每月5日前付款"_s,
                  u"日期不明"_s, u"明确"_s, RiskLevel::low)}},

        {"no_table", legal, u"合同整体风险较低，未发现需要修订的条款。| 仅此说明。\n"_s, {}},
        {"empty", legal, QString(), {}},
    };
}

// The per-field checks run before the whole comparison, so a mismatch names its field and prints
// the found text.
TEST(AuditTableParser, readsTheFindingsOfRealLookingAnswers)
{
    for (const ParseCase &c : parseCases()) {
        SCOPED_TRACE(c.name);
        // Cases whose answer holds no audit table, or is empty, expect an empty list, so the size
        // assertion alone settles them.
        const QList<Finding> found = AuditTableParser::parse(c.stage, c.markdown);
        ASSERT_EQ(found.size(), c.expected.size());
        for (qsizetype i = 0; i < found.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(found[i].number, c.expected[i].number);
            EXPECT_EQ(found[i].type, c.expected[i].type);
            EXPECT_EQ(found[i].quotes, c.expected[i].quotes) << found[i].quotes.join(u" / "_s).toStdString();
            EXPECT_EQ(found[i].quoteCell, c.expected[i].quoteCell) << found[i].quoteCell.toStdString();
            EXPECT_EQ(found[i].reason, c.expected[i].reason) << found[i].reason.toStdString();
            EXPECT_EQ(found[i].suggestion, c.expected[i].suggestion);
            EXPECT_EQ(found[i].level, c.expected[i].level);
            // The whole comparison also covers stage and status, which the per-field checks above
            // skip.
            EXPECT_EQ(found[i], c.expected[i]);
        }
    }
}

TEST(AuditTableParser, readsTheThreeAuditsOfAReviewInOrder)
{
    // Only foundation and legal get a table; the business answer is prose, so it must add no
    // findings.
    ReviewOutputs outputs;
    const QString table =
        u"|序号|问题类型|原文表述|风险原因|修订建议|风险等级|\n|-|-|-|-|-|-|\n|1|类型|“甲方”|原因|建议|🔴|\n"_s;
    outputs.foundationAudit = table;
    outputs.legalAudit = table;
    outputs.businessAudit = u"无问题。"_s;
    // Found findings keep their stages and come foundation first, then legal, even though the
    // business audit sits between them in this expectation.
    const QList<Finding> found = AuditTableParser::parse(outputs);
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(found[0].stage, AuditStage::foundation);
    EXPECT_EQ(found[1].stage, AuditStage::legal);
}

// The playbook check's table: its status column read in both languages, a partial fit read as a
// departure, a status left blank or unclear read as none; tables without the column have none.
TEST(AuditTableParser, readsThePlaybookChecksStatusColumn)
{
    // The status column sits between the wording and the level here. The fifth row leaves it
    // blank, which must read as no status.
    const QString zh = u"| 序号 | 审核要点 | 合同约定（原文）| 符合情况 | 风险等级 | 修改建议 |\n"
                       u"|---|---|---|---|---|---|\n"
                       u"| 1 | 付款 | “验收后 60 日内付款” | 符合 | 🟢 低 | 无 |\n"
                       u"| 2 | 交付 | “交付日期以卖方通知为准” | 部分符合 | 🔴 高 | 明确交付日期 |\n"
                       u"| 3 | 质保 | 未约定 | 缺失 | 🟡 中 | 增加 24 个月质保 |\n"
                       u"| 4 | 争议 | “由卖方所在地法院管辖” | 不符合 | 低 | 改为买方所在地 |\n"
                       u"| 5 | 验收 | “签收即验收” |  | 中 | 增加验收期 |\n"_s;
    // The English headers name the same columns as the Chinese ones. The warranty row has a dash
    // for its wording, and the fifth row's status is free text.
    const QString en = u"| No. | Review Point | Contract Wording (original) | Compliance | Risk Level | Amendment "
                       u"Suggestion |\n|---|---|---|---|---|---|\n"
                       u"| 1 | Payment | \"within 60 days\" | Meets | Low | None |\n"
                       u"| 2 | Delivery | \"as notified\" | Deviates | High | Fix the date |\n"
                       u"| 3 | Warranty | - | Missing | Medium | Add a warranty |\n"
                       u"| 4 | Law | \"seller's courts\" | Partially meets | Low | Our courts |\n"
                       u"| 5 | Acceptance | \"on signature\" | to be checked | Medium | Add a period |\n"_s;
    // Rows 2 and 4 read as deviates in both languages, whether the cell says a partial fit or a
    // plain departure. Row 3 reads as missing, and row 5 reads as no status.
    const std::optional<RuleStatus> expected[] = {RuleStatus::meets, RuleStatus::deviates, RuleStatus::missing,
                                                  RuleStatus::deviates, std::nullopt};
    for (const QString &answer : {zh, en}) {
        const QList<Finding> found = AuditTableParser::parse(AuditStage::legal, answer);
        ASSERT_EQ(found.size(), 5);
        for (qsizetype i = 0; i < found.size(); ++i)
            EXPECT_EQ(found[i].status, expected[i]) << i << " " << answer.left(12).toStdString();
        // Row 2 shows where the other columns land: the review point becomes the type, the quoted
        // wording becomes the quotes, and the amendment column becomes the suggestion.
        EXPECT_EQ(found[1].type, answer == zh ? u"交付"_s : u"Delivery"_s);
        EXPECT_EQ(found[1].quotes, QStringList{answer == zh ? u"交付日期以卖方通知为准"_s : u"as notified"_s});
        EXPECT_EQ(found[1].level, RiskLevel::high);
        EXPECT_EQ(found[1].suggestion, answer == zh ? u"明确交付日期"_s : u"Fix the date"_s);
    }
    // An ordinary audit table has no status column, so its finding's status must stay empty.
    const QList<Finding> audit = AuditTableParser::parse(
        AuditStage::legal,
        u"|序号|问题类型|原文表述|风险原因|修订建议|风险等级|\n|-|-|-|-|-|-|\n|1|类型|“甲方”|原因|建议|🔴|\n"_s);
    ASSERT_EQ(audit.size(), 1);
    EXPECT_EQ(audit[0].status, std::nullopt);
}

TEST(RiskLevels, readsEmojiBeforeWordsAndTheFirstWord)
{
    // Each case shows one rule. An emoji outranks a word, so "低 🟡" is medium. Only the first word
    // counts, so "中（原为高）" is medium. Case is ignored, as "MEDIUM risk" shows. A word must stand
    // whole, so "highlight" is unknown, and anything unrecognised is unknown as well.
    const struct {
        QString cell;
        RiskLevel level;
    } cases[] = {
        {u"🔴"_s, RiskLevel::high},       {u"低 🟡"_s, RiskLevel::medium},    {u"中（原为高）"_s, RiskLevel::medium},
        {u"Low"_s, RiskLevel::low},      {u"MEDIUM risk"_s, RiskLevel::medium}, {u"highlight"_s, RiskLevel::unknown},
        {u"待定"_s, RiskLevel::unknown},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RiskLevels::fromCell(c.cell), c.level) << c.cell.toStdString();
}

} // namespace
