/*
 * Checks that playbooks survive a trip through JSON and CSV files, that spreadsheets written by
 * hand are accepted, and that faulty files are refused whole with a message in the current
 * interface language. Each test hands bytes to PlaybookFiles::read or takes them from
 * PlaybookFiles::write, then compares the result. The interface language is the shared L::current,
 * so tests that switch it use LanguageGuard to put Chinese back on every exit. Rows are numbered
 * from 1 with the header as row 1, and JSON rules from 1.
 */
#include "playbook/PlaybookFiles.h"
#include "core/L.h"
#include "playbook/CsvText.h"
#include "playbook/StarterPlaybooks.h"

#include <QStringEncoder>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using Format = PlaybookFiles::Format;

namespace {

// The rules without their ids, which every read makes anew.
QList<PlaybookRule> withoutIds(QList<PlaybookRule> rules)
{
    // A default QUuid is the null id, so two lists compare equal on the remaining fields alone.
    for (PlaybookRule &rule : rules)
        rule.id = QUuid();
    return rules;
}

Playbook awkwardPlaybook()
{
    // Commas, quotes, line breaks and spaces at the ends: what a spreadsheet must get back as typed.
    return {QUuid::createUuid(),
            u"采购（买方）"_s,
            {{QUuid::createUuid(), u"付款"_s, u"验收后 60 日内付款，不预付"_s, u"预付 \"30%\"\n须有保函"_s, QString(),
              RiskLevel::high},
             {QUuid::createUuid(), u"Law, forum"_s, u"Chinese law"_s, QString(), u"foreign law"_s, RiskLevel::low},
             {QUuid::createUuid(), u"验收"_s, u"15 日"_s, u"7 日"_s, u"签收即验收"_s, RiskLevel::medium}}};
}

struct LanguageGuard {
    // Resets to Chinese rather than to the earlier value, and also runs when an ASSERT returns
    // early, so later tests never start in English.
    ~LanguageGuard() { L::current = AppLanguage::chinese; }
};

} // namespace

// Written in either format and either interface language, a playbook reads back as it was, with
// new ids; the CSV starts with the byte order mark Excel needs and a header in the language.
TEST(PlaybookFiles, aPlaybookWrittenReadsBackAsItWas)
{
    LanguageGuard guard;
    const Playbook playbook = awkwardPlaybook();
    // Two languages times two formats gives four round trips of the same playbook.
    for (AppLanguage language : {AppLanguage::chinese, AppLanguage::english}) {
        L::current = language;
        for (Format format : {Format::json, Format::csv}) {
            const QByteArray bytes = PlaybookFiles::write(playbook, format);
            const PlaybookFiles::ReadResult read = PlaybookFiles::read(bytes, format, u"文件名"_s);
            ASSERT_TRUE(read.playbook) << read.error.toStdString();
            // A CSV file holds no playbook name, so it takes the name passed to read; JSON keeps
            // its own.
            EXPECT_EQ(read.playbook->name, format == Format::json ? playbook.name : u"文件名"_s);
            EXPECT_EQ(withoutIds(read.playbook->rules), withoutIds(playbook.rules));
            EXPECT_NE(read.playbook->id, playbook.id);
            for (const PlaybookRule &rule : read.playbook->rules)
                EXPECT_FALSE(rule.id.isNull());
        }
        const QByteArray csv = PlaybookFiles::write(playbook, Format::csv);
        // The UTF-8 byte order mark is three bytes, hence sliced(3) before the header check.
        EXPECT_TRUE(csv.startsWith("\xEF\xBB\xBF"));
        EXPECT_TRUE(csv.sliced(3).startsWith(language == AppLanguage::chinese
                                                 ? u"主题,我方标准,可接受,不可接受,风险等级\r\n"_s.toUtf8()
                                                 : "Topic,Our position,Acceptable,Never acceptable,Risk level\r\n"));
    }
}

// What colleagues' spreadsheets hand over: the header in either language and any order, optional
// columns left out, the level as a word, an emoji or blank (medium), no byte order mark, LF only.
TEST(PlaybookFiles, readsTheSpreadsheetsOfColleagues)
{
    // The header order differs from the written one, the Acceptable and Never acceptable columns
    // are absent, rows end in LF alone, and the final empty line is no rule, so exactly three
    // rules come back.
    const QByteArray csv = "Risk level,Topic,Our position\n"
                           "High,Payment,60 days\n"
                           "\xF0\x9F\x94\xB4 \xE9\xAB\x98,Delivery,fixed date\n" // 🔴 高
                           ",Disputes,our courts\n\n";
    const PlaybookFiles::ReadResult read = PlaybookFiles::read(csv, Format::csv, u"Team"_s);
    ASSERT_TRUE(read.playbook) << read.error.toStdString();
    ASSERT_EQ(read.playbook->rules.size(), 3);
    // The word "High" and the emoji followed by 高 both read as high; the blank level falls to
    // medium.
    EXPECT_EQ(read.playbook->rules[0].level, RiskLevel::high);
    EXPECT_EQ(read.playbook->rules[1].level, RiskLevel::high);
    EXPECT_EQ(read.playbook->rules[2].level, RiskLevel::medium);
    EXPECT_EQ(read.playbook->rules[2].topic, u"Disputes"_s);
    EXPECT_TRUE(read.playbook->rules[2].acceptable.isEmpty());
}

// A file with a fault gives nothing at all, and says where the fault is.
TEST(PlaybookFiles, aBrokenFileIsRefusedWholeWithItsRowNamed)
{
    LanguageGuard guard;
    // Only the required columns plus the level, so every case row below needs just three cells.
    const QByteArray header = u"主题,我方标准,风险等级\r\n"_s.toUtf8();
    // GB18030 turns the Chinese header into bytes that are not valid UTF-8, which triggers the
    // encoding message.
    QStringEncoder gbk("GB18030");
    const struct {
        const char *what;
        QByteArray bytes;
        Format format;
        QString zh;
        QString en;
    } cases[] = {
        {"a missing column", u"主题,风险等级\r\n付款,高\r\n"_s.toUtf8(), Format::csv,
         u"缺少“我方标准”列。第 1 行应是表头：主题、我方标准、可接受、不可接受、风险等级。"_s,
         u"The “Our position” column is missing. Row 1 must be the header: Topic, Our position, Acceptable, "
         u"Never acceptable, Risk level."_s},
        {"an empty topic on the third row", header + u"付款,60 日,高\r\n  ,不预付,中\r\n"_s.toUtf8(), Format::csv,
         u"第 3 行：主题为空。"_s, u"Row 3: the topic is empty."_s},
        {"a level no one knows", header + u"付款,60 日,待定\r\n"_s.toUtf8(), Format::csv,
         u"第 2 行：无法识别的风险等级“待定”（应为 高、中 或 低）。"_s,
         u"Row 2: unknown risk level “待定” (use High, Medium or Low)."_s},
        {"a quoted cell never closed, named where it opens", header + u"付款,\"60 日\r\n验收,7 日,低\r\n"_s.toUtf8(),
         Format::csv, u"第 2 行：引号没有闭合。"_s, u"Row 2: a quotation mark is never closed."_s},
        {"a spreadsheet saved in GBK", QByteArray(gbk.encode(u"主题,我方标准\r\n付款,60 日\r\n"_s)), Format::csv,
         u"文件不是 UTF-8 编码。请在表格软件中另存为“CSV UTF-8”后再导入。"_s,
         u"The file is not UTF-8 text. Save it from your spreadsheet as “CSV UTF-8” and import that."_s},
        {"a header and nothing else", header, Format::csv, u"文件中没有任何规则。"_s, u"The file holds no rules."_s},
        {"a JSON rule without a position",
         R"({"name":"x","rules":[{"topic":"a","position":"b"},{"topic":"c","position":" "}]})", Format::json,
         u"第 2 条规则：我方标准为空。"_s, u"Rule 2: our position is empty."_s},
        {"JSON that is no playbook", R"([1,2])", Format::json, u"这不是审核手册文件（JSON）。"_s,
         u"This is not a playbook file (JSON)."_s},
    };
    // Eight cases in two languages: sixteen reads, each of which must give no playbook and the
    // exact message.
    for (const auto &c : cases) {
        for (AppLanguage language : {AppLanguage::chinese, AppLanguage::english}) {
            L::current = language;
            const PlaybookFiles::ReadResult read = PlaybookFiles::read(c.bytes, c.format, u"n"_s);
            EXPECT_FALSE(read.playbook) << c.what;
            EXPECT_EQ(read.error, language == AppLanguage::chinese ? c.zh : c.en) << c.what;
        }
    }
}

TEST(PlaybookFiles, csvRowsKnowTheLineTheyStartOn)
{
    const std::optional<QList<CsvText::Row>> rows = CsvText::read(u"a,b\r\n\"x\ny\",\"say \"\"hi\"\"\"\r\n\r\nlast"_s);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 3);
    EXPECT_EQ(rows->at(1).line, 2);
    EXPECT_EQ(rows->at(1).fields, (QStringList{u"x\ny"_s, u"say \"hi\""_s}));
    EXPECT_EQ(rows->at(2).line, 5);
    EXPECT_EQ(rows->at(2).fields, QStringList{u"last"_s});
}

// The starters: two playbooks of seven rules each, complete in both languages, the same ids in
// both and on every call.
TEST(StarterPlaybooks, twoCompletePlaybooksWithFixedIds)
{
    const QList<Playbook> zh = StarterPlaybooks::all(AppLanguage::chinese);
    const QList<Playbook> en = StarterPlaybooks::all(AppLanguage::english);
    ASSERT_EQ(zh.size(), 2);
    EXPECT_EQ(zh[0].name, u"采购（买方）"_s);
    EXPECT_EQ(zh[1].name, u"销售（卖方）"_s);
    // A second call must give an equal list, ids included, so starter ids are not made anew per
    // call.
    EXPECT_EQ(StarterPlaybooks::all(AppLanguage::chinese), zh);
    for (qsizetype p = 0; p < zh.size(); ++p) {
        // Playbook and rule ids match across languages, so a switch of language keeps the same
        // starters.
        EXPECT_EQ(zh[p].id, en[p].id);
        ASSERT_EQ(zh[p].rules.size(), 7);
        ASSERT_EQ(en[p].rules.size(), 7);
        for (qsizetype r = 0; r < zh[p].rules.size(); ++r) {
            EXPECT_EQ(zh[p].rules[r].id, en[p].rules[r].id);
            EXPECT_EQ(zh[p].rules[r].level, en[p].rules[r].level);
            for (const PlaybookRule &rule : {zh[p].rules[r], en[p].rules[r]}) {
                // All four text fields of every rule must be filled in both languages.
                EXPECT_FALSE(rule.topic.isEmpty() || rule.position.isEmpty() || rule.acceptable.isEmpty() ||
                             rule.unacceptable.isEmpty());
            }
        }
    }
}
