/*
 * Builds the two starter playbooks, one for buying and one for selling, from fixed bilingual
 * tables. Each entry holds its texts in both languages, and the language is picked when the
 * playbook is built. Every id is a name-based UUID from a fixed key, so a starter playbook and its
 * rules carry the same ids in every run and in either language. A rule's key includes its index in
 * its table, so an entry's position is part of its identity.
 */
#include "playbook/StarterPlaybooks.h"

using namespace Qt::StringLiterals;

namespace StarterPlaybooks {

namespace {

// Both texts of one entry. in() takes the Chinese text for Chinese and the English text for any
// other language.
struct Text {
    const char16_t *zh;
    const char16_t *en;

    QString in(AppLanguage language) const { return QString::fromUtf16(language == AppLanguage::chinese ? zh : en); }
};

// One row of a starter table: four texts in both languages and a level that does not depend on the
// language.
struct StarterRule {
    Text topic;
    Text position;
    Text acceptable;
    Text unacceptable;
    RiskLevel level;
};

// The ids are derived from a namespace of ours and a fixed name, so they never change.
QUuid starterId(const QString &name)
{
    // A version 5 UUID hashes the namespace together with the name, so the same name always gives
    // the same id. Changing the namespace or a key would give the starters new ids.
    static const QUuid space = QUuid::fromString(u"5a1c1f7e-2b7d-4b8e-9c55-4f0d3b6a9e21"_s);
    return QUuid::createUuidV5(space, name);
}

// The buyer's seven rules, keyed "buyer/0" to "buyer/6" in this order. Inserting or moving an
// entry changes the ids of the entries after it.
const StarterRule buyerRules[] = {
    {{u"付款", u"Payment"},
     {u"验收合格并收到合规发票后 60 日内付款，不预付。",
      u"Pay within 60 days of acceptance and a valid invoice; no prepayment."},
     {u"不超过合同价 30% 的预付款，须以银行保函担保。",
      u"A prepayment of up to 30% of the price, secured by a bank guarantee."},
     {u"发货前全额付款。", u"Payment in full before shipment."},
     RiskLevel::high},
    {{u"交付与迟延", u"Delivery and delay"},
     {u"明确交付日期；卖方迟延每日按合同价 0.1% 支付违约金。",
      u"A fixed delivery date; the seller pays 0.1% of the price for each day of delay."},
     {u"迟延违约金上限为合同价的 10%。", u"Delay damages capped at 10% of the price."},
     {u"交付日期仅供参考或卖方迟延不承担责任。",
      u"A delivery date that is only an estimate, or no liability for delay."},
     RiskLevel::high},
    {{u"验收", u"Acceptance"},
     {u"到货后 15 日内验收，验收合格前风险不转移。",
      u"Inspection within 15 days of arrival; the risk stays with the seller until acceptance."},
     {u"验收期不少于 7 日。", u"An inspection period of at least 7 days."},
     {u"签收即视为验收合格。", u"Signing for the delivery counts as acceptance."},
     RiskLevel::medium},
    {{u"质量保证", u"Warranty"},
     {u"质保期自验收合格起 24 个月，期内免费维修或更换。",
      u"A warranty of 24 months from acceptance, with free repair or replacement."},
     {u"质保期不少于 12 个月。", u"A warranty of at least 12 months."},
     {u"没有质保期或仅按卖方标准质保。", u"No warranty, or only the seller's standard terms."},
     RiskLevel::high},
    {{u"责任限制", u"Limitation of liability"},
     {u"卖方责任不设上限。", u"No cap on the seller's liability."},
     {u"上限不低于合同总价，故意和重大过失除外。",
      u"A cap of at least the contract price, wilful misconduct and gross negligence excluded."},
     {u"卖方责任以已付款项的 10% 为限。", u"The seller's liability limited to 10% of the amounts paid."},
     RiskLevel::medium},
    {{u"知识产权", u"Intellectual property"},
     {u"卖方保证货物不侵犯第三方权利，并承担由此产生的全部赔偿。",
      u"The seller warrants the goods infringe no third-party rights and indemnifies us in full."},
     {u"赔偿上限不低于合同总价。", u"An indemnity capped at no less than the contract price."},
     {u"买方自行承担侵权风险。", u"The buyer bears the risk of infringement."},
     RiskLevel::medium},
    {{u"争议解决", u"Disputes"},
     {u"适用中国法律，由买方所在地人民法院管辖。", u"Chinese law, with the courts of the buyer's seat."},
     {u"在中立地点仲裁。", u"Arbitration at a neutral seat."},
     {u"由卖方所在地法院专属管辖或适用外国法律。", u"Exclusive courts of the seller's seat, or a foreign law."},
     RiskLevel::low},
};

// The seller's seven rules, keyed "seller/0" to "seller/6" in this order. Inserting or moving an
// entry changes the ids of the entries after it.
const StarterRule sellerRules[] = {
    {{u"付款", u"Payment"},
     {u"签约后预付 30%，发货前付清余款。", u"30% on signing, the balance before shipment."},
     {u"余款在到货后 30 日内付清，逾期按日 0.05% 计息。",
      u"The balance within 30 days of arrival, with interest of 0.05% a day when late."},
     {u"验收后 90 日以上付款或无逾期利息。", u"Payment more than 90 days after acceptance, or no interest when late."},
     RiskLevel::high},
    {{u"所有权保留", u"Retention of title"},
     {u"货款付清前货物所有权归卖方。", u"The goods remain ours until paid in full."},
     {u"至少保留到余款付清。", u"Title kept at least until the balance is paid."},
     {u"交付即转移所有权且无担保。", u"Title passing on delivery without security."},
     RiskLevel::medium},
    {{u"交付与迟延", u"Delivery and delay"},
     {u"交付日期为预计日期，不可抗力和买方原因造成的迟延免责。",
      u"An estimated delivery date; no liability for delay caused by force majeure or the buyer."},
     {u"迟延违约金每日不超过 0.05%，上限 5%。", u"Delay damages of at most 0.05% a day, capped at 5%."},
     {u"迟延违约金不设上限或可据此解除合同。", u"Uncapped delay damages, or termination for any delay."},
     RiskLevel::high},
    {{u"验收", u"Acceptance"},
     {u"到货后 7 日内未书面提出异议即视为验收合格。", u"Acceptance if no written objection within 7 days of arrival."},
     {u"验收期不超过 15 日。", u"An inspection period of at most 15 days."},
     {u"验收期限不明确或以买方最终用户验收为准。",
      u"An open inspection period, or acceptance by the buyer's end customer."},
     RiskLevel::medium},
    {{u"质量保证", u"Warranty"},
     {u"质保期 12 个月，仅限维修或更换。", u"A 12-month warranty, limited to repair or replacement."},
     {u"质保期不超过 18 个月。", u"A warranty of at most 18 months."},
     {u"质保期超过 24 个月或包括间接损失。", u"A warranty beyond 24 months, or one covering indirect loss."},
     RiskLevel::medium},
    {{u"责任限制", u"Limitation of liability"},
     {u"卖方总责任以合同总价为限，不承担间接损失。",
      u"Our total liability capped at the contract price, no indirect loss."},
     {u"上限不超过合同总价的 150%。", u"A cap of at most 150% of the price."},
     {u"责任不设上限或承担利润损失。", u"Uncapped liability, or liability for lost profits."},
     RiskLevel::high},
    {{u"争议解决", u"Disputes"},
     {u"适用中国法律，由卖方所在地人民法院管辖。", u"Chinese law, with the courts of the seller's seat."},
     {u"在中立地点仲裁。", u"Arbitration at a neutral seat."},
     {u"由买方所在地法院专属管辖或适用外国法律。", u"Exclusive courts of the buyer's seat, or a foreign law."},
     RiskLevel::low},
};

// N is deduced from the array's size, so the tables need no separate count.
template <std::size_t N>
Playbook starter(const QString &key, Text name, const StarterRule (&rules)[N], AppLanguage language)
{
    // The playbook's id comes from the bare key. Each rule's id comes from the key, a slash and
    // its index: the third buyer rule, Acceptance, is "buyer/2".
    Playbook playbook{starterId(key), name.in(language), {}};
    for (std::size_t i = 0; i < N; ++i) {
        const StarterRule &rule = rules[i];
        playbook.rules.append({starterId(key + u'/' + QString::number(i)), rule.topic.in(language),
                               rule.position.in(language), rule.acceptable.in(language), rule.unacceptable.in(language),
                               rule.level});
    }
    return playbook;
}

} // namespace

QList<Playbook> all(AppLanguage language)
{
    // Buyer first, then seller. Both are built anew on each call, in the language given.
    return {starter(u"buyer"_s, {u"采购（买方）", u"Purchasing (buyer)"}, buyerRules, language),
            starter(u"seller"_s, {u"销售（卖方）", u"Sales (seller)"}, sellerRules, language)};
}

} // namespace StarterPlaybooks
