/*
 * Tests how AmendmentDrafts reads a model's answer back against the items that were sent, and how
 * it splits findings into batches whose prompts PromptTemplates builds. read takes the raw answer
 * and the sent items and yields replacements by id, a reason for every sent id left without one,
 * and whether an array was found at all. requests groups the items, and amendmentDraft renders one
 * group with the stance in the chosen language.
 */
#include "engine/AmendmentDrafts.h"
#include "engine/PromptTemplates.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using Missing = AmendmentDrafts::Answer::Missing;

// Each item is id, passage, issue, reason and suggestion, in the order the prompt lists them; item
// 2's passage equals the third case's padded replacement once that is trimmed.
const QList<AmendmentDrafts::Item> sent{
    {1, u"甲方应在验收合格后付款"_s, u"付款期限不明"_s, u"未约定期限"_s, u"写明三十日内"_s},
    {2, u"乙方应于签订后15日内交货"_s, u"交付"_s, u"无违约责任"_s, u"增加违约金"_s},
    {3, u"Either party may terminate."_s, u"Termination"_s, u"No notice"_s, u"Add 30 days' notice"_s},
};

} // namespace

// The model's answer read leniently (fences, prose around it, trailing commas, ids as text) and
// strictly (ids we did not send ignored; empty or unchanged replacements are no amendment).
TEST(AmendmentDrafts, answersAreReadLenientlyAndStrictly)
{
    // Every sent id ends in exactly one of replacements or missing; in the third case id 9 is
    // dropped, and the comma and bracket inside item 3's string must not be taken as a trailing
    // comma or as the end of the array.
    const struct {
        const char *name;
        QString answer;
        QHash<int, QString> replacements;
        QHash<int, Missing> missing;
        bool readable;
    } cases[] = {
        {"plain",
         uR"([{"id": 1, "replacement": "甲方应在验收合格后三十日内付款"}, {"id": 3, "replacement": "Either party may terminate on 30 days' notice."}])"_s,
         {{1, u"甲方应在验收合格后三十日内付款"_s}, {3, u"Either party may terminate on 30 days' notice."_s}},
         {{2, Missing::notAnswered}},
         true},
        {"fenced among prose, trailing commas, id as text",
         u"好的，以下是修改：\n```json\n[\n  {\"id\": \"2\", \"replacement\": \"乙方应于签订后15日内交货，逾期按日支付违约金。\",},\n]\n```\n如有疑问请告知。"_s,
         {{2, u"乙方应于签订后15日内交货，逾期按日支付违约金。"_s}},
         {{1, Missing::notAnswered}, {3, Missing::notAnswered}},
         true},
        {"an id we did not send, an empty and an unchanged replacement",
         uR"([{"id": 9, "replacement": "x"}, {"id": 1, "replacement": "  "}, {"id": 2, "replacement": " 乙方应于签订后15日内交货 "}, {"id": 3, "replacement": "A, ] stays"}])"_s,
         {{3, u"A, ] stays"_s}},
         {{1, Missing::empty}, {2, Missing::unchanged}},
         true},
        {"the first answer of an id counts",
         uR"([{"id": 1, "replacement": "一"}, {"id": 1, "replacement": "二"}])"_s,
         {{1, u"一"_s}},
         {{2, Missing::notAnswered}, {3, Missing::notAnswered}},
         true},
        {"no array",
         u"抱歉，我无法完成。"_s,
         {},
         {{1, Missing::notAnswered}, {2, Missing::notAnswered}, {3, Missing::notAnswered}},
         false},
    };
    for (const auto &c : cases) {
        const AmendmentDrafts::Answer read = AmendmentDrafts::read(c.answer, sent);
        EXPECT_EQ(read.replacements, c.replacements) << c.name;
        EXPECT_EQ(read.missing, c.missing) << c.name;
        EXPECT_EQ(read.readable, c.readable) << c.name;
    }
}

// Thirty findings are two requests; each prompt numbers its findings and carries the stance.
TEST(AmendmentDrafts, findingsGoInFewRequestsWithTheirPassagesAndTheStance)
{
    QList<AmendmentDrafts::Item> items;
    for (int i = 1; i <= 30; ++i)
        items.append({i, u"第%1条原文"_s.arg(i), u"问题"_s, u"原因"_s, u"建议"_s});
    // With 30 items the batches hold 20 and then 10, so the second batch starts at id 21.
    const QList<QList<AmendmentDrafts::Item>> requests = AmendmentDrafts::requests(items);
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].size(), 20);
    EXPECT_EQ(requests[1].first().id, 21);

    const PromptTemplates prompts;
    // The stance is padded to show that it is trimmed before insertion, and the prompt carries
    // only its own batch, so [20] is absent.
    const QString zh = prompts.amendmentDraft(requests[1], u"  作为甲方  "_s, AppLanguage::chinese);
    EXPECT_TRUE(zh.contains(u"审核立场：作为甲方\n"_s)) << zh.toStdString();
    EXPECT_TRUE(zh.contains(u"[21]\n原文：第21条原文\n问题：问题\n风险原因：原因\n修订建议：建议\n"_s));
    EXPECT_FALSE(zh.contains(u"[20]"_s));
    // The sample answer format in the prompt still shows id 1, even for a batch that starts at 21.
    EXPECT_TRUE(zh.contains(u"[{\"id\": 1, \"replacement\""_s));
    const QString en = prompts.amendmentDraft(requests[0], u"As the buyer"_s, AppLanguage::english);
    EXPECT_TRUE(en.contains(u"Review stance: As the buyer"_s));
    // Passages go in untranslated: the English prompt quotes the Chinese passage as it stands.
    EXPECT_TRUE(en.contains(u"[1]\nPassage: 第1条原文\nIssue: "_s));
}
