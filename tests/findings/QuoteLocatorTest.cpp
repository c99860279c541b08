/*
 * Tests QuoteLocator, which finds where a quoted passage lies in a contract and calls it located,
 * approximate or not found. Located quotes match after width, spacing, punctuation, invisible
 * characters, case, combining marks, clause references and ellipses are allowed for. Approximate
 * ones need a similarity of at least 0.9. A finding with several quotes takes the status of its
 * best quote. A SearchBudget bounds the work: with an unlimited budget locate gives the same
 * answer as by default, spends at most stepsPerCharacter per reduced character, and ends as
 * notFound when a small budget runs out.
 */
#include "findings/QuoteLocator.h"

#include <QRandomGenerator>

#include <limits>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The contract mixes full-width letters and brackets, a line break inside clause 2.1, English
// clauses and "Cafe" spelled with a combining acute, so each kind of normalisation has something
// to match against.
const QString contract = u"第一条 合同标的\n"
                         "1.1 甲方向乙方采购ＡＢＣ型号服务器（以下简称“设备”）共计10台。\n"
                         "第二条 付款方式\n"
                         "2.1 甲方应在收到乙方开具的合法有效发票后三十（30）日内，\n"
                         "向乙方支付合同总价款的百分之九十五。\n"
                         "2.2 剩余百分之五作为质量保证金，于质保期满后无息退还。\n"
                         "第三条 违约责任\n"
                         "3.1 任何一方违约的，应向守约方支付合同总价款百分之二十的违约金。\n"
                         "3.2 乙方逾期交付的，每逾期一日，应按合同总价款的千分之五向甲方支付违约金。\n"
                         "第四条 争议解决\n"
                         "因本合同引起的争议，双方应协商解决；协商不成的，提交甲方所在地人民法院诉讼解决。\n"
                         "Article 5 Confidentiality\n"
                         "5.1 The Receiving Party shall keep all Confidential Information strictly confidential.\n"
                         "5.2 Notices go to the Cafe\u0301 office.\n"_s;

struct LocateCase {
    const char *name;
    QString quote;
    QuoteStatus status;
    QString span; // the contract text the location covers; empty when not found
    // The number of places the quote matches. The location's start and length are those of the
    // first one.
    int occurrences;
};

TEST(QuoteLocator, locatesQuoteVariants)
{
    // One changed character out of 32 gives 1 - 1/32 = 0.96875.
    const double oneEditIn32 = 1.0 - 1.0 / 32.0; // 32 characters once punctuation is dropped
    // The order matters: cases[10], one_character_changed, is read again below.
    // too_short_for_approximate differs in one of five characters yet is not found, and
    // only_a_reference leaves nothing once 第三条 is removed.
    const LocateCase cases[] = {
        {"half_width_for_full_width", u"甲方向乙方采购ABC型号服务器"_s, QuoteStatus::located,
         u"甲方向乙方采购ＡＢＣ型号服务器"_s, 1},
        {"spaces_breaks_punctuation",
         u"甲方应在收到乙方开具的合法有效发票后三十(30)日内, 向乙方支付\n合同总价款的百分之九十五"_s,
         QuoteStatus::located,
         u"甲方应在收到乙方开具的合法有效发票后三十（30）日内，\n向乙方支付合同总价款的百分之九十五"_s, 1},
        {"clause_number_inside", u"第二条 2.2 剩余百分之五作为质量保证金"_s, QuoteStatus::located,
         u"剩余百分之五作为质量保证金"_s, 1},
        {"ellipsis", u"因本合同引起的争议……提交甲方所在地人民法院诉讼解决"_s, QuoteStatus::located,
         u"因本合同引起的争议，双方应协商解决；协商不成的，提交甲方所在地人民法院诉讼解决"_s, 1},
        {"pieces_out_of_order", u"提交甲方所在地人民法院诉讼解决……因本合同引起的争议"_s, QuoteStatus::notFound,
         QString(), 0},
        {"paraphrase", u"甲方须在开票后一个月内付清百分之九十五的货款"_s, QuoteStatus::notFound, QString(), 0},
        {"appears_three_times", u"合同总价款"_s, QuoteStatus::located, u"合同总价款"_s, 3},
        {"invisible_characters", u"任何一方\u200B违约的，应向守约\u00AD方支付\uFEFF"_s, QuoteStatus::located,
         u"任何一方违约的，应向守约方支付"_s, 1},
        {"english_case_and_reference", u"Article 5.1: the receiving party shall keep all confidential information"_s,
         QuoteStatus::located, u"The Receiving Party shall keep all Confidential Information"_s, 1},
        {"combining_mark", u"notices go to the café office"_s, QuoteStatus::located,
         u"Notices go to the Cafe\u0301 office"_s, 1},
        {"one_character_changed", u"乙方逾期交付的，每逾期一天，应按合同总价款的千分之五向甲方支付违约金"_s,
         QuoteStatus::approximate, u"乙方逾期交付的，每逾期一日，应按合同总价款的千分之五向甲方支付违约金"_s, 1},
        {"one_character_dropped", u"乙方逾期交付的，每逾期一日，应按合同总价款的千分五向甲方支付违约金"_s,
         QuoteStatus::approximate, u"乙方逾期交付的，每逾期一日，应按合同总价款的千分之五向甲方支付违约金"_s, 1},
        {"too_short_for_approximate", u"质量保障金"_s, QuoteStatus::notFound, QString(), 0},
        {"only_a_reference", u"第三条"_s, QuoteStatus::notFound, QString(), 0},
    };

    const QuoteLocator locator(contract);
    for (const LocateCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QuoteLocation location = locator.locate(c.quote);
        EXPECT_EQ(location.status, c.status);
        // For a quote that is not found the expected span is empty, so that location must cover no
        // characters.
        EXPECT_EQ(contract.mid(location.start, location.length), c.span)
            << contract.mid(location.start, location.length).toStdString();
        EXPECT_EQ(location.occurrences, c.occurrences);
        if (c.status == QuoteStatus::located) {
            EXPECT_EQ(location.similarity, 1.0);
        }
    }

    // cases[10] is one_character_changed, so reordering the array makes this index point at
    // another case.
    const QuoteLocation approximate = locator.locate(cases[10].quote);
    EXPECT_DOUBLE_EQ(approximate.similarity, oneEditIn32);
    // 合同总价款 occurs three times, and the start reported is the first of them, the same one indexOf
    // gives.
    EXPECT_EQ(contract.indexOf(u"合同总价款"_s), locator.locate(u"合同总价款"_s).start);
}

TEST(QuoteLocator, aFindingTakesTheStatusOfItsBestQuote)
{
    const QuoteLocator locator(contract);
    const QString paraphrase = u"甲方须在开票后一个月内付清货款"_s;
    const QString approximate = u"乙方逾期交付的，每逾期一天，应按合同总价款的千分之五向甲方支付违约金"_s;
    const QString exact = u"剩余百分之五作为质量保证金"_s;

    Finding finding;
    finding.quotes = {paraphrase, approximate, exact};
    // The best quote wins: located over approximate over notFound, and bestQuote is its index in
    // finding.quotes, or -1 when none is found.
    FindingLocation location = locator.locate(finding);
    EXPECT_EQ(location.status, QuoteStatus::located);
    EXPECT_EQ(location.bestQuote, 2);
    ASSERT_EQ(location.quotes.size(), 3);
    EXPECT_EQ(location.quotes[0].status, QuoteStatus::notFound);
    EXPECT_EQ(location.quotes[1].status, QuoteStatus::approximate);

    finding.quotes = {paraphrase, approximate};
    location = locator.locate(finding);
    EXPECT_EQ(location.status, QuoteStatus::approximate);
    EXPECT_EQ(location.bestQuote, 1);

    finding.quotes = {paraphrase};
    EXPECT_EQ(locator.locate(finding).status, QuoteStatus::notFound);
    EXPECT_EQ(locator.locate(finding).bestQuote, -1);
    finding.quotes.clear();
    // A finding without quotes gives a default FindingLocation.
    EXPECT_EQ(locator.locate(finding), FindingLocation{});
}

QString repeated(const QString &piece, int times)
{
    QString text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

// Clauses from a few words each, so that every short stretch of a quote written the same way
// recurs all through the contract, with numbers that make each sentence its own.
QString clauses(QRandomGenerator &random, qsizetype length)
{
    // Four lists of four phrases make the same short stretches recur throughout the text. The
    // random numbers keep each sentence distinct.
    static const QStringList parties{u"甲方"_s, u"乙方"_s, u"双方"_s, u"任何一方"_s};
    static const QStringList modals{u"应当"_s, u"有权"_s, u"不得"_s, u"可以"_s};
    static const QStringList actions{u"在收到发票后"_s, u"于交付完成之日起"_s, u"在验收合格后"_s,
                                     u"自合同生效之日起"_s};
    static const QStringList objects{u"支付合同总价款的"_s, u"退还质量保证金的"_s, u"承担违约金"_s, u"提供技术服务"_s};
    const auto pick = [&random](const QStringList &words) { return words[random.bounded(int(words.size()))]; };
    QString text;
    while (text.size() < length) {
        text += pick(parties) + pick(modals) + pick(actions) + QString::number(random.bounded(1, 90)) + u"日内"_s +
                pick(objects) + QString::number(random.bounded(1, 100)) + u"%。"_s;
    }
    // Cutting with left() makes the length exact, even if that ends the text mid-clause.
    return text.left(length);
}

// The work a search needs, measured with a budget it cannot run out of, against what locate()
// gives a quote: stepsPerCharacter for each reduced character of contract and quote.
struct LongCase {
    const char *name;
    // A reference, so the contract strings it names must outlive the cases array; generated and
    // periodic both do.
    const QString &contract;
    QString quote;
    QuoteStatus status;
    QString span; // where an exact or approximate quote is; empty when not found
};

// `length` letters of the contract "abcdabcd…" in stretches of 16, every other one two letters
// out of step: each stretch is all through the contract, but each turn costs two edits, so
// 2,000 letters are more than a tenth away from anything in it.
QString outOfStep(qsizetype length)
{
    QString text;
    for (qsizetype i = 0; i < length; ++i)
        text += QChar(char16_t(u'a' + (i + (i / 16 % 2) * 2) % 4));
    return text;
}

TEST(QuoteLocator, longQuotesInALongContractStayWithinTheirWork)
{
    QRandomGenerator random(17);
    // 100,000 characters of generated clauses.
    const QString generated = clauses(random, 100000);
    const QString periodic = repeated(u"abcd"_s, 25000);

    // 2,001 characters that start and end with a character kept for matching, with 20 changed.
    qsizetype quoteStart = 40000;
    // Moving forward from 40,000 until both ends are letters or numbers makes the located span
    // start and end exactly where original does.
    while (!generated[quoteStart].isLetterOrNumber() || !generated[quoteStart + 2000].isLetterOrNumber())
        ++quoteStart;
    const QString original = generated.mid(quoteStart, 2001);
    QString edited = original;
    // Changes fall at 7, 107, …, 1907: 20 substitutions in 2,001 characters. 某 appears in none of
    // the word lists, so each one is a real change.
    for (int i = 0; i < 20; ++i)
        edited[100 * i + 7] = u'某';
    // 2,001 letters with position 500 changed from a to b and "ab" inserted at 1,200. Its span
    // stays empty in the case below, so only its status and similarity are checked.
    QString periodicEdited = repeated(u"abcd"_s, 500) + u"a"_s;
    periodicEdited[500] = u'b';
    periodicEdited.insert(1200, u"ab"_s);

    const LongCase cases[] = {
        {"generated_not_in_it", generated, clauses(random, 2001), QuoteStatus::notFound, QString()},
        {"generated_with_edits", generated, edited, QuoteStatus::approximate, original},
        {"periodic_not_in_it", periodic, outOfStep(2001), QuoteStatus::notFound, QString()},
        {"periodic_with_edits", periodic, periodicEdited, QuoteStatus::approximate, QString()},
        {"periodic_exact", periodic, repeated(u"abcd"_s, 500), QuoteStatus::located, periodic.left(2000)},
        {"many_pieces", periodic, repeated(u"abcdabcd……"_s, 500), QuoteStatus::located, periodic.left(4000)},
        {"many_pieces_each_one_edit", periodic, repeated(u"abcdabbdab……"_s, 300), QuoteStatus::approximate, QString()},
    };
    for (const LongCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QuoteLocator locator(c.contract);
        const QuoteLocation location = locator.locate(c.quote);
        EXPECT_EQ(location.status, c.status);
        if (!c.span.isEmpty()) {
            EXPECT_EQ(c.contract.mid(location.start, location.length), c.span);
        }
        if (location.status == QuoteStatus::approximate) {
            EXPECT_GE(location.similarity, 0.9);
        }

        // The same answer with an unlimited budget shows that the default budget cut none of these
        // searches short.
        SearchBudget unlimited(std::numeric_limits<qsizetype>::max());
        EXPECT_EQ(locator.locate(c.quote, unlimited), location);
        const qsizetype reduced =
            qsizetype(MatchText::of(c.contract).chars.size() + MatchText::of(c.quote).chars.size());
        EXPECT_LE(unlimited.spent(), QuoteLocator::stepsPerCharacter * reduced);
    }
    // 100,000 letters of abcd repeated hold the 2,000-letter quote at every fourth start: (100,000
    // − 2,000) / 4 + 1 = 24,501.
    EXPECT_EQ(QuoteLocator(periodic).locate(repeated(u"abcd"_s, 500)).occurrences, 24501);
}

// Where the filter finds nothing to narrow and the bit-vector search would need more than the
// quote's budget, it stops there: a long quote whose every stretch is all through the contract.
TEST(QuoteLocator, aSearchStopsWhereItsBudgetEnds)
{
    const QString contract = repeated(u"abcd"_s, 25000);
    const QString quote = outOfStep(8000);
    const QuoteLocator locator(contract);
    // stepsPerCharacter times 108,000 characters, the same allowance a quote of this size gets.
    const qsizetype steps = QuoteLocator::stepsPerCharacter * (contract.size() + quote.size());

    SearchBudget budget(steps);
    EXPECT_EQ(locator.locate(quote, budget).status, QuoteStatus::notFound);
    EXPECT_LE(budget.spent(), steps);
    // Taking one step per 64-bit word of the quote, 8,000 / 64 + 2 = 127 steps at most may be left
    // unspent.
    EXPECT_LE(budget.left(), quote.size() / 64 + 2); // less than one more text symbol's steps
}

TEST(QuoteLocator, anEmptyContractFindsNothing)
{
    const QuoteLocator locator(QString{});
    // An empty contract yields a default QuoteLocation for any quote.
    EXPECT_EQ(locator.locate(u"甲方应在收到乙方开具的合法有效发票后付款"_s), QuoteLocation{});
}

} // namespace
