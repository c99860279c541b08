/*
 * Builds, from a fixed seed, one complete made-up contract review in Markdown for the export
 * benchmark. `generatedContract` writes the contract text and keeps its clause sentences in order.
 * `source()` spreads 30 quotes over those sentences and deals them in turn to the three audits.
 * `auditAnswer`, `overview`, `summary` and `flowchart` then turn the static audit table and the
 * quotes into the answers. `auditAnswer` and `summary` both index `audits()` by position, so
 * `quotes[a]` must belong to `audits()[a]`. One generator is passed by reference through contract
 * generation and then the audit answers, so the call order in `source()` fixes every byte of
 * output.
 */
#include "ExportSample.h"

#include "ContractSentences.h"

#include "SampleAnswers.h"
#include "SampleReviews.h"

#include <QRandomGenerator>
#include <QStringList>

#include <array>

using namespace Qt::StringLiterals;

namespace ExportSample {

namespace {

// A lower bound, not an exact size: the loop only checks it before starting an article, so the
// text ends with a whole article past this length, plus the signature line.
constexpr qsizetype contractLength = 50000;
constexpr int findingsPerAudit = 10;

const QStringList articleTitles{
    u"定义与解释"_s, u"合同标的"_s,   u"数量与规格"_s, u"价格与税费"_s, u"付款方式"_s,
    u"交付与运输"_s, u"包装与标识"_s, u"验收"_s,       u"质量保证"_s,   u"售后服务"_s,
    u"知识产权"_s,   u"保密"_s,       u"违约责任"_s,   u"不可抗力"_s,   u"合同变更与解除"_s,
    u"通知与送达"_s, u"争议解决"_s,   u"反商业贿赂"_s, u"合同生效"_s,   u"其他约定"_s,
};

using ContractSentences::clauseSentence;
using ContractSentences::pick;

struct Contract {
    QString text;
    // `source()` draws its quotes from this list, so every quote comes from text that really
    // appears in the contract.
    QStringList sentences; // every sentence of the clauses, in order
};

Contract generatedContract(QRandomGenerator &random)
{
    Contract contract;
    QString &text = contract.text;
    text = u"采购合同\n\n合同编号：CG-2024-0615\n甲方（采购方）：上海明诚贸易有限公司\n"
           u"乙方（供应方）：杭州云启信息技术有限公司\n\n"
           u"甲乙双方根据《中华人民共和国民法典》及相关法律法规，经平等协商，就订单管理系统设备采购事宜"
           u"订立本合同，以资共同遵守。\n\n"_s;
    // Runs until the text is long enough; each pass appends one whole numbered article of clauses.
    for (int article = 1; text.size() < contractLength; ++article) {
        // Titles cycle through the 20 entries, and from article 21 on the title gets the "（补充）"
        // suffix. For example, article 21 maps to index 0 and becomes "定义与解释（补充）".
        const QString title = articleTitles[(article - 1) % articleTitles.size()];
        text += u"第%1条 %2%3\n"_s.arg(article).arg(title, article > articleTitles.size() ? u"（补充）"_s : QString());
        // `bounded(3, 7)` excludes the upper bound, so each article has 3 to 6 clauses. Each
        // clause gets 1 to 3 sentences from `bounded(1, 4)` below.
        const int clauses = random.bounded(3, 7);
        for (int clause = 1; clause <= clauses; ++clause) {
            text += u"%1.%2 "_s.arg(article).arg(clause);
            for (int s = random.bounded(1, 4); s > 0; --s) {
                const QString sentence = clauseSentence(random);
                // Sentences are appended in exactly the order they enter the text, so an index
                // into `sentences` follows the contract's position.
                contract.sentences.append(sentence);
                text += sentence;
            }
            text += u'\n';
        }
        text += u'\n';
    }
    text += u"甲方（盖章）：上海明诚贸易有限公司        乙方（盖章）：杭州云启信息技术有限公司\n"_s;
    return contract;
}

// A passage as an audit quotes it: the start of a sentence, up to its first full stop or 70
// characters.
QString quoteOf(const QString &sentence)
{
    // Cuts at 70 characters and then chops only trailing "，；。". A full stop inside those 70
    // characters stays in the quote, and a string made only of those marks ends up empty.
    QString quote = sentence.left(70);
    while (!quote.isEmpty() && QStringView(u"，；。").contains(quote.back()))
        quote.chop(1);
    return quote;
}

// `types` holds 10 entries and `reasons` and `suggestions` hold 5 each. Rows index them modulo
// their own sizes. `summary` reads `types[0..2]` and `suggestions[0..2]` directly, so each audit
// needs at least three of each.
struct Audit {
    QString title;
    QString scope;
    QStringList types;
    QStringList reasons;
    QStringList suggestions;
};

const std::array<Audit, 3> &audits()
{
    // A function-local static, built once on first call and returned by reference, so repeated
    // `audits()` calls in `summary` build nothing new.
    static const std::array<Audit, 3> all{{
        {u"基础条款审核"_s,
         u"本部分审查合同主体、标的、数量、价格、期限等基础要素是否完整、明确，以及合同文本内部是否一致。"_s,
         {u"主体信息"_s, u"标的描述"_s, u"数量约定"_s, u"价格条款"_s, u"期限约定"_s, u"定义不明"_s, u"签约授权"_s,
          u"文本一致性"_s, u"附件效力"_s, u"计量单位"_s},
         {u"期限起算点与“交付完成”的定义未衔接，双方对何时起算可能各执一词。"_s,
          u"金额以比例与固定数额并列表述，两者不一致时以何者为准未作约定。"_s,
          u"未明确发票类型与税率变化时的价款调整方式，可能影响甲方进项抵扣。"_s,
          u"责任主体表述为“任何一方”，实际履行中难以确定具体义务人。"_s,
          u"条款引用的附件未列入合同附件清单，附件效力存疑。"_s},
         {u"明确期限起算的具体事件及书面确认方式，并与验收条款保持一致。"_s,
          u"删除并列的比例表述，仅保留固定金额，或约定不一致时以固定金额为准。"_s,
          u"约定发票类型为增值税专用发票，税率调整时不含税价不变。"_s,
          u"将义务主体明确为甲方或乙方，避免使用概括性表述。"_s,
          u"在合同末尾列明全部附件，并约定附件与正文冲突时的适用顺序。"_s}},
        {u"业务条款审核"_s,
         u"本部分审查付款、交付、验收、质量保证与售后服务等履约条款的可操作性，以及对我方的商业风险。"_s,
         {u"付款条款"_s, u"验收标准"_s, u"交付期限"_s, u"质量保证"_s, u"售后服务"_s, u"价格调整"_s, u"发票管理"_s,
          u"运输风险"_s, u"包装要求"_s, u"履约担保"_s},
         {u"付款前提仅以验收合格为条件，而验收标准未量化，乙方可能以此拖延收款或甲方拖延付款。"_s,
          u"质量保证金的退还条件与质保期届满的关系不清，可能长期占用资金。"_s,
          u"违约金按日计算但未设上限，可能被认定过高而被调整，也可能不足以弥补损失。"_s,
          u"服务响应时限未区分故障等级，紧急故障时难以督促乙方及时处理。"_s,
          u"交付地点与风险转移时点未约定，运输途中损毁的责任归属不明。"_s},
         {u"增加客观验收标准和默认验收条款：甲方收到交付物后 10 个工作日内未书面提出异议的，视为验收通过。"_s,
          u"明确质保期满且无未决质量争议后 15 日内无息退还质量保证金。"_s,
          u"约定违约金总额不超过合同总价款的 20%，并保留主张实际损失的权利。"_s,
          u"按故障等级约定 2 小时、24 小时、72 小时三档响应与修复时限。"_s,
          u"约定货物经甲方签收后风险转移，签收前的毁损灭失由乙方承担。"_s}},
        {u"法律条款审核"_s,
         u"本部分审查违约责任、知识产权、保密、不可抗力、合同解除与争议解决条款的合法性与完整性。"_s,
         {u"违约责任"_s, u"知识产权"_s, u"保密义务"_s, u"不可抗力"_s, u"合同解除"_s, u"争议解决"_s, u"通知送达"_s,
          u"责任限制"_s, u"反商业贿赂"_s, u"法律适用"_s},
         {u"免责事由仅概括为不可抗力，未约定通知义务与证明材料，主张免责的一方举证不明。"_s,
          u"保密期限未约定，合同终止后保密义务是否继续存在易生争议。"_s,
          u"赔偿范围限于直接损失，排除了可得利益损失，对守约方保护不足。"_s,
          u"解除权行使条件与催告程序未约定，单方解除的效力可能被否定。"_s,
          u"送达地址变更未约定告知义务，通知可能因地址失效而无法送达。"_s},
         {u"约定不可抗力发生后 3 日内书面通知并在 15 日内提供证明，否则不得主张免责。"_s,
          u"明确保密义务在合同终止后继续有效 3 年，技术秘密保密至其公开为止。"_s,
          u"将赔偿范围扩展至实际损失及合理的律师费、诉讼费、保全费。"_s,
          u"约定经书面催告后 15 日内仍未履行的，守约方有权书面通知解除合同。"_s,
          u"约定地址变更后 3 日内书面通知对方，未通知的按原地址送达即视为送达。"_s}},
    }};
    return all;
}

// Escapes `|` so that a quote or reason containing one does not split its Markdown table cell. The
// parameter is taken by value so the caller's string is left as it was.
QString cell(QString text)
{
    return text.replace(u'|', u"\\|"_s);
}

// The answer of one audit: scope, the table of findings, an analysis of each and a short close.
QString auditAnswer(const Audit &audit, const QStringList &quotes, QRandomGenerator &random)
{
    static const QStringList levels{u"高"_s, u"中"_s, u"低"_s};
    static const QStringList articlesOfLaw{u"第五百一十条"_s,   u"第五百七十七条"_s, u"第五百八十五条"_s,
                                           u"第五百六十三条"_s, u"第五百零一条"_s,   u"第五百九十条"_s};
    QString text =
        u"## %1\n\n### 一、审核范围与依据\n\n%2依据《中华人民共和国民法典》合同编及相关司法解释，"
        u"结合甲方（采购方）的立场逐条审查，问题按风险等级标注。\n\n### 二、问题清单\n\n"
        u"| 序号 | 问题类型 | 原文表述 | 风险原因 | 修订建议 | 风险等级 |\n|---|---|---|---|---|---|\n"_s.arg(
            audit.title, audit.scope);
    // Row i uses type `i % 10` and reason and suggestion `i % 5`. Its level is `(i + 0 or 1) % 3`,
    // so for i = 4 the level is 中 or 低, never 高. Each row draws one random number, so the quote
    // count shifts all later random output.
    for (int i = 0; i < quotes.size(); ++i)
        text += u"| %1 | %2 | %3 | %4 | %5 | %6 |\n"_s.arg(
            QString::number(i + 1), audit.types[i % audit.types.size()], cell(quotes[i]),
            cell(audit.reasons[i % audit.reasons.size()]), cell(audit.suggestions[i % audit.suggestions.size()]),
            levels[(i + random.bounded(2)) % levels.size()]);
    text += u"\n### 三、逐项分析\n\n"_s;
    for (int i = 0; i < quotes.size(); ++i) {
        text += u"#### %1. %2\n\n**原文**：“%3”\n\n"_s.arg(QString::number(i + 1), audit.types[i % audit.types.size()],
                                                           quotes[i]);
        // `%1` appears twice here; `arg` with several arguments replaces every occurrence, so both
        // places get the same reason.
        text += u"该条款在实际履行中容易产生争议。%1从甲方立场看，条款应当在权利义务、期限和责任三方面做到"
                u"可执行、可举证，目前的表述尚未满足这一要求。\n\n"
                u"- **风险**：%1\n- **建议**：%2\n- **依据**：《民法典》%3\n\n"_s.arg(
                    audit.reasons[i % audit.reasons.size()], audit.suggestions[i % audit.suggestions.size()],
                    articlesOfLaw[i % articlesOfLaw.size()]);
        // The example rewrite pairs the quote with the next audit's suggestion, `(i + 1) % 5`, so
        // row 4 borrows suggestion 0.
        text += u"**修改示例**：\n\n> %1。%2\n\n**谈判要点**：如对方不接受上述修改，可退而要求在附件中补充"
                u"操作细则，或以书面确认函的形式明确双方理解，并保留往来记录作为履约证据。\n\n"_s.arg(
                    quotes[i], audit.suggestions[(i + 1) % audit.suggestions.size()]);
    }
    text += u"### 四、小结\n\n本部分共发现 **%1** 项问题。建议在签署前与对方逐项协商，优先处理高风险事项；"
            u"修改后的条款应同步更新合同附件，保持文本一致。\n"_s.arg(quotes.size());
    return text;
}

QString overview(const Contract &contract)
{
    // The article table and fixed sections below are appended after this shared text.
    QString text = SampleAnswers::overview();
    text += u"\n### 四、条款结构\n\n| 条款 | 标题 | 要点 |\n|---|---|---|\n"_s;
    // Only the first 20 articles get a row, one per title, even when the contract has
    // supplementary articles.
    for (int article = 1; article <= articleTitles.size(); ++article)
        text += u"| 第 %1 条 | %2 | %3 |\n"_s.arg(QString::number(article), articleTitles[article - 1],
                                                  quoteOf(contract.sentences.value(article * 7)).left(36) + u"……"_s);
    text += u"\n### 五、履行关键节点\n\n"
            u"1. 签约后 5 日内甲方支付预付款 30%；\n2. 交付期限内乙方运输交付至指定地点并书面通知；\n"
            u"3. 安装调试与试运行合格后进行初步验收，甲方支付到货款 40%；\n"
            u"4. 最终验收通过、收到发票后支付验收款 20%；\n5. 质保期 12 个月届满且无争议的，退还质保金 10%。\n"_s;
    text += u"\n### 六、主要金额与期限\n\n| 事项 | 约定 | 所在条款 |\n|---|---|---|\n"
            u"| 合同总价款 | 人民币 860,000 元（含税） | 第 4 条 |\n| 预付款 | 30%，签约后 5 日内 | 第 5 条 |\n"
            u"| 到货款 | 40%，初步验收后 15 个工作日内 | 第 5 条 |\n| 验收款 | 20%，收到发票后 | 第 5 条 |\n"
            u"| 质保金 | 10%，质保期满无争议后 | 第 9 条 |\n| 交付期限 | 合同生效后 120 日 | 第 6 条 |\n"
            u"| 质保期 | 验收合格之日起 12 个月 | 第 9 条 |\n| 违约金 | 每日万分之五，未设上限 | 第 13 条 |\n"
            u"\n### 七、审核关注点\n\n- 付款节点与验收结果的衔接，以及验收标准能否量化；\n"
            u"- 违约金的计算基数、上限与实际损失赔偿的关系；\n- 知识产权归属、既有技术的授权范围与保密期限；\n"
            u"- 合同解除条件、通知送达方式与争议解决机构的约定。\n"_s;
    return text;
}

QString summary(const std::array<QStringList, 3> &quotes)
{
    QString text = u"## 审核总结\n\n### 一、总体评价\n\n合同结构完整，基本要素齐备，但付款与验收衔接、"
                   u"违约责任和争议处理等条款存在较高风险，建议修改后再签署。\n\n### 二、风险统计\n\n"
                   u"| 审核维度 | 问题数 | 主要问题 |\n|---|---|---|\n"_s;
    // The issue count per audit is the size of its quote list; the main issues are its first three
    // types.
    for (std::size_t a = 0; a < quotes.size(); ++a)
        text += u"| %1 | %2 | %3 |\n"_s.arg(audits()[a].title, QString::number(quotes[a].size()),
                                            audits()[a].types.mid(0, 3).join(u"、"_s));
    text += u"\n### 三、问题一览\n\n| 序号 | 审核维度 | 事项 | 处理优先级 |\n|---|---|---|---|\n"_s;
    for (std::size_t a = 0; a < quotes.size(); ++a)
        for (int i = 0; i < quotes[a].size(); ++i)
            text +=
                u"| %1 | %2 | %3：%4…… | %5 |\n"_s.arg(QString::number(a * quotes[a].size() + i + 1), audits()[a].title,
                                                       audits()[a].types[i % audits()[a].types.size()],
                                                       quotes[a][i].left(16), i < 3 ? u"签约前"_s : u"履约中"_s);
    text += u"\n### 四、优先处理事项\n\n"_s;
    // Nine priority items, three per audit, numbered 1 to 9, each pairing `types[i]` with
    // `suggestions[i]`.
    for (std::size_t a = 0; a < quotes.size(); ++a)
        for (int i = 0; i < 3; ++i)
            text += u"%1. **%2**：%3\n"_s.arg(QString::number(a * 3 + i + 1), audits()[a].types[i],
                                              audits()[a].suggestions[i]);
    text += u"\n### 五、签约建议\n\n- 以本报告的修订建议为基础形成修改稿，发给对方确认；\n"
            u"- 验收标准、付款节点与发票要求应在附件中逐项列明；\n- 签约前核实对方签约代表的授权文件；\n"
            u"- 保留往来函件与交付、验收记录，作为履约证据。\n\n"
            u"---\n\n*本总结依据前述各部分审核意见整理，仅供参考，具体以合同原文为准。*\n"_s;
    return text;
}

// What the model draws of the contract's course: 40 nodes, decisions with their branches, most
// edges labelled.
QString flowchart()
{
    // Fixed text with no randomness. The three style lines colour the start node, the end node and
    // the termination node.
    return u"```mermaid\n"
           u"flowchart TD\n"
           u"    N01([合同谈判]) -->|形成草案| N02{内部审批通过?}\n"
           u"    N02 -->|否| N03[修改合同条款]\n"
           u"    N03 -->|重新提交| N02\n"
           u"    N02 -->|是| N04[双方签订合同]\n"
           u"    N04 -->|签约后 5 日内| N05[甲方支付预付款 30%]\n"
           u"    N05 -->|款项到账| N06[乙方确认排产计划]\n"
           u"    N06 --> N07[原材料采购]\n"
           u"    N07 -->|按技术规格| N08[生产制造]\n"
           u"    N08 --> N09{出厂检验合格?}\n"
           u"    N09 -->|否| N10[返工并重新检验]\n"
           u"    N10 -->|复检| N09\n"
           u"    N09 -->|是| N11[包装与标识]\n"
           u"    N11 -->|提前 3 日| N12[书面发货通知]\n"
           u"    N12 --> N13[运输交付至指定地点]\n"
           u"    N13 -->|交付期限内| N14{到货数量相符?}\n"
           u"    N14 -->|否| N15[乙方补发货物]\n"
           u"    N15 -->|7 日内| N14\n"
           u"    N14 -->|是| N16[甲方到货签收]\n"
           u"    N16 --> N17[开箱检验]\n"
           u"    N17 --> N18[安装调试]\n"
           u"    N18 --> N19{试运行正常?}\n"
           u"    N19 -->|否| N20[排除故障]\n"
           u"    N20 -->|再次试运行| N19\n"
           u"    N19 -->|是| N21[初步验收]\n"
           u"    N21 -->|15 个工作日内| N22[甲方支付到货款 40%]\n"
           u"    N22 --> N23[操作人员培训]\n"
           u"    N23 --> N24{最终验收通过?}\n"
           u"    N24 -->|否| N25[限期整改]\n"
           u"    N25 -->|整改完成| N24\n"
           u"    N25 -->|逾期未改| N26[计算逾期违约金]\n"
           u"    N24 -->|是| N27[签署验收报告]\n"
           u"    N27 -->|收到发票后| N28[支付验收款 20%]\n"
           u"    N28 --> N29[质保期开始 12 个月]\n"
           u"    N29 --> N30{出现质量问题?}\n"
           u"    N30 -->|是| N31[乙方维修或更换]\n"
           u"    N31 -->|48 小时内响应| N30\n"
           u"    N30 -->|否| N32[质保期满]\n"
           u"    N32 -->|无争议| N33[退还质保金 10%]\n"
           u"    N33 --> N34([合同履行完毕])\n"
           u"    N26 -->|书面通知| N35[发出违约通知]\n"
           u"    N35 --> N36{协商解决?}\n"
           u"    N36 -->|是| N37[签订补充协议]\n"
           u"    N37 -->|继续履行| N27\n"
           u"    N36 -->|否| N38[提交上海仲裁委员会]\n"
           u"    N38 --> N39[仲裁裁决]\n"
           u"    N39 -->|继续履行| N27\n"
           u"    N39 -->|违约严重| N40[解除合同并赔偿损失]\n"
           u"    N40 --> N34\n"
           u"    style N01 fill:#e7f0ff\n"
           u"    style N34 fill:#e3f6e8\n"
           u"    style N40 fill:#fde2e2\n"
           u"```"_s;
}

} // namespace

ExportSource source()
{
    // A fixed seed makes the contract, the quotes and the risk levels identical on every run.
    QRandomGenerator random(20240615);
    const Contract contract = generatedContract(random);
    // Quotes spread over the whole contract, taking turns between the three audits.
    std::array<QStringList, 3> quotes;
    // 3 audits × 10 findings gives 30 quotes.
    const int findings = findingsPerAudit * int(quotes.size());
    // Integer division, so `30 * step` never exceeds the sentence count and every index below
    // stays in range.
    const qsizetype step = contract.sentences.size() / findings;
    // Quote i comes from a random sentence in `[i*step, (i+1)*step)`, and `i % 3` deals it to an
    // audit. With 900 sentences, step is 30, and quote 4 comes from sentences 120–149 and goes to
    // the business audit.
    for (int i = 0; i < findings; ++i)
        quotes[std::size_t(i) % quotes.size()].append(
            quoteOf(contract.sentences[i * step + random.bounded(int(step))]));

    ReviewOutputs outputs;
    outputs.mermaidFlowchart = flowchart();
    outputs.contractOverview = overview(contract);
    // The three audits draw from `random` in this order, after the contract and the quotes, which
    // keeps the levels reproducible.
    outputs.foundationAudit = auditAnswer(audits()[0], quotes[0], random);
    outputs.businessAudit = auditAnswer(audits()[1], quotes[1], random);
    outputs.legalAudit = auditAnswer(audits()[2], quotes[2], random);
    outputs.auditSummary = summary(quotes);

    ExportSource source;
    // The reported size is the generated text's length in UTF-16 units, alongside a fixed
    // timestamp.
    source.result = sampleReviewResult(u"采购合同.pdf"_s, DocumentKind::pdf, contract.text.size(),
                                       Timestamp{740000000.0}, std::move(outputs));
    source.contractText = contract.text;
    // Matches the 甲方 stance the audit answers are written from.
    source.result.reviewPosition = u"甲方（采购方）"_s;
    return source;
}

} // namespace ExportSample
