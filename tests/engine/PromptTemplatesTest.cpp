/*
 * Pins every review prompt, the chat system message and the connection-test prompt to frozen
 * files, in English and Chinese, and checks how the stance, requirements, document and findings
 * are inserted. Each review prompt is a named builder over a Sample, and the parameterised suite
 * runs all the builders for each language. expectFrozen compares UTF-8 bytes, reports the first
 * offset that differs and saves the actual text to disk. The other tests feed padded, blank or
 * hostile inputs and derive their expected text from the same frozen files.
 */
#include "engine/PromptTemplates.h"
#include "core/L.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <functional>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// The prompt texts shape every review, so each assembled prompt is frozen byte for byte in
// tests/engine/expected/<prompt>_<en|zh>.txt, built from a short contract in each language.
// When a prompt differs, the assembled bytes are written to prompts-actual/ beside the test
// binary so the difference can be inspected with an ordinary diff.

namespace {

// One language's inputs to every builder; suffix also names the frozen files and the test
// instance.
struct Sample {
    AppLanguage language;
    QString suffix;
    QString document;
    QString position;
    QString requirements;
    QString findings;
};

// Names the sample in test output instead of dumping its bytes.
void PrintTo(const Sample &sample, std::ostream *os)
{
    *os << sample.suffix.toStdString();
}

const Sample english{
    AppLanguage::english,
    u"en"_s,
    u"SUPPLY AGREEMENT\n"
    "Party A: Alpha Ltd. (\"Buyer\")\n"
    "Party B: Beta LLC (\"Seller\")\n"
    "1. Price: USD 1,000 per unit; 30% advance payment within 5 business days."_s,
    u"Party B (Seller)"_s,
    u"Focus on payment terms."_s,
    u"| No. | Issue Type | Risk Level |\n|---|---|---|\n| 1 | Text Accuracy | 🔴 High |"_s,
};

const Sample chinese{
    AppLanguage::chinese,
    u"zh"_s,
    u"采购合同\n"
    "甲方：星河科技有限公司\n"
    "乙方：远山贸易有限公司\n"
    "第一条 价款：人民币100,000元，签约后5个工作日内预付30%。"_s,
    u"乙方（卖方）"_s,
    u"重点关注付款条款。"_s,
    u"| 序号 | 问题类型 | 风险等级 |\n|---|---|---|\n| 1 | 文本准确性 | 🔴 高 |"_s,
};

// A fixed context for the chat system message; the same frozen file is expected whatever the
// interface language.
const QString chatContext = u"【合同原文】\n采购合同\n\n【审核结果】\n无"_s;

// Two rules, one with every text and one with only its position.
Playbook samplePlaybook(AppLanguage language)
{
    // Every text follows the sample's language, so each language's playbook file holds the same
    // two rules; the second rule's name carries padding.
    const bool en = language == AppLanguage::english;
    return {QUuid(),
            en ? u"Sales (seller)"_s : u"销售（卖方）"_s,
            {{QUuid(), en ? u"Payment"_s : u"付款"_s, en ? u"30% on signing"_s : u"签约后预付 30%"_s,
              en ? u"Balance within 30 days"_s : u"余款 30 日内付清"_s,
              en ? u"Payment after 90 days"_s : u"90 日后付款"_s, RiskLevel::high},
             {QUuid(), en ? u" Disputes "_s : u" 争议解决 "_s, en ? u"Our courts"_s : u"卖方所在地法院"_s, QString(),
              QString(), RiskLevel::low}}};
}

using Builder = std::function<QString(const PromptTemplates &, const Sample &)>;

struct NamedBuilder {
    const char *name;
    Builder build;
};

// The review prompts, each fed from one sample.
const std::vector<NamedBuilder> &reviewPrompts()
{
    // Built once and shared. Each name joined with the sample's suffix is the frozen file name, so
    // legal with zh gives legal_zh.txt.
    static const std::vector<NamedBuilder> prompts{
        {"mermaid", [](const PromptTemplates &p, const Sample &s) { return p.mermaid(s.document, s.language); }},
        {"overview",
         [](const PromptTemplates &p, const Sample &s) { return p.contractOverview(s.document, s.language); }},
        {"foundation",
         [](const PromptTemplates &p, const Sample &s) {
             return p.foundationAudit(s.document, s.position, s.requirements, s.language);
         }},
        {"business",
         [](const PromptTemplates &p, const Sample &s) {
             return p.businessAudit(s.document, s.position, s.requirements, s.language);
         }},
        {"legal", [](const PromptTemplates &p,
                     const Sample &s) { return p.legalAudit(s.document, s.position, s.requirements, s.language); }},
        {"summary", [](const PromptTemplates &p,
                       const Sample &s) { return p.auditSummary(s.document, s.findings, s.position, s.language); }},
        {"playbook",
         [](const PromptTemplates &p, const Sample &s) {
             return p.playbookCheck(s.document, s.position, samplePlaybook(s.language), s.language);
         }},
    };
    return prompts;
}

using AuditBuilder = QString (PromptTemplates::*)(const QString &, const QString &, const QString &, AppLanguage) const;
// The three audits share one signature, so tests can loop over them through member pointers.
const AuditBuilder audits[] = {&PromptTemplates::foundationAudit, &PromptTemplates::businessAudit,
                               &PromptTemplates::legalAudit};

QByteArray expectedBytes(const QString &fileName)
{
    // PACTORA_EXPECTED_PROMPTS_DIR is a compile-time macro holding the directory of the frozen
    // files.
    QFile file(QStringLiteral(PACTORA_EXPECTED_PROMPTS_DIR) + u'/' + fileName);
    // A missing file is recorded as a non-fatal failure and read as empty, so the comparison that
    // follows also fails and the test keeps running.
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "missing expected file " << qPrintable(file.fileName());
        return {};
    }
    return file.readAll();
}

QString expectedText(const QString &fileName)
{
    return QString::fromUtf8(expectedBytes(fileName));
}

void expectFrozen(const QString &fileName, const QString &actual)
{
    const QByteArray actualBytes = actual.toUtf8();
    const QByteArray expected = expectedBytes(fileName);
    // When the bytes are equal, nothing is written to disk.
    if (actualBytes == expected)
        return;
    // at stops at the first differing byte, or at the shorter length when one text is a prefix of
    // the other.
    qsizetype at = 0;
    while (at < actualBytes.size() && at < expected.size() && actualBytes[at] == expected[at])
        ++at;
    const QString outDir = QCoreApplication::applicationDirPath() + u"/prompts-actual"_s;
    // mkpath also succeeds when the directory already exists, and WriteOnly truncates, so each run
    // replaces the previous actual file.
    QDir().mkpath(outDir);
    QFile out(outDir + u'/' + fileName);
    // A failed write still reports the difference; only the saved copy is lost.
    if (out.open(QIODevice::WriteOnly))
        out.write(actualBytes);
    ADD_FAILURE() << qPrintable(fileName) << " differs from the expected bytes at offset " << at << " (actual "
                  << actualBytes.size() << " bytes, expected " << expected.size() << "); actual written to "
                  << qPrintable(out.fileName());
}

class PromptTemplatesTest : public ::testing::Test
{
protected:
    PromptTemplates templates;
};

class PromptTemplatesByLanguage : public ::testing::TestWithParam<Sample>
{
protected:
    PromptTemplates templates;
};

// The instances are named en and zh after the sample's suffix.
INSTANTIATE_TEST_SUITE_P(Languages, PromptTemplatesByLanguage, ::testing::Values(english, chinese),
                         [](const ::testing::TestParamInfo<Sample> &info) { return info.param.suffix.toStdString(); });

} // namespace

TEST_P(PromptTemplatesByLanguage, reviewPromptsMatchTheFrozenBytes)
{
    const Sample &sample = GetParam();
    for (const NamedBuilder &prompt : reviewPrompts()) {
        // One test checks all seven builders, so SCOPED_TRACE names the builder in any failure.
        SCOPED_TRACE(prompt.name);
        expectFrozen(QString::fromLatin1(prompt.name) + u'_' + sample.suffix + u".txt"_s,
                     prompt.build(templates, sample));
    }
}

TEST_F(PromptTemplatesTest, chatSystemMessageIsChineseWhateverTheInterfaceLanguage)
{
    // Both interface languages must produce the same bytes, matching the single chat_system.txt.
    for (AppLanguage language : {AppLanguage::english, AppLanguage::chinese}) {
        L::current = language;
        expectFrozen(u"chat_system.txt"_s, templates.chatSystemMessage(chatContext));
    }
    L::current = AppLanguage::chinese;
    EXPECT_TRUE(templates.chatSystemMessage(chatContext).startsWith(u"你是一名资深律师，"_s));
    // The context is appended after the closing instruction and a blank line, with nothing after
    // it.
    EXPECT_TRUE(templates.chatSystemMessage(chatContext).endsWith(u"请在回答时参考这些信息：\n\n"_s + chatContext));
}

TEST_F(PromptTemplatesTest, connectionTestPromptMatchesTheFrozenBytes)
{
    expectFrozen(u"connection_test.txt"_s, templates.connectionTestPrompt());
}

TEST_F(PromptTemplatesTest, blankRequirementsGiveThePlaceholderAtTheJoint)
{
    EXPECT_EQ(PromptTemplates::additionalRequirementsPlaceholder(AppLanguage::english),
              u"No additional review requirements"_s);
    EXPECT_EQ(PromptTemplates::additionalRequirementsPlaceholder(AppLanguage::chinese), u"无额外审核要求"_s);

    // A null string and a string of only white space both count as blank, and every audit in each
    // language must then show the placeholder in its sentence.
    for (const QString &blank : {QString(), u"  \n\t\r\n  "_s}) {
        for (AuditBuilder audit : audits) {
            // (templates.*audit) calls the member function that the pointer names, on templates.
            const QString en = (templates.*audit)(english.document, english.position, blank, AppLanguage::english);
            EXPECT_TRUE(en.contains(u"requirements \"No additional review requirements\", conduct"_s))
                << qPrintable(en);
            const QString zh = (templates.*audit)(chinese.document, chinese.position, blank, AppLanguage::chinese);
            EXPECT_TRUE(zh.contains(u"审核要求「无额外审核要求」"_s)) << qPrintable(zh);
        }
    }
}

TEST_F(PromptTemplatesTest, positionAndRequirementsAreInsertedTrimmed)
{
    // Padding on both sides, tabs and CR included, must vanish, so the padded call equals the
    // clean one.
    const QString paddedPosition = u"\n\n  "_s + english.position + u" \t\n\n"_s;
    const QString paddedRequirements = u"\r\n "_s + english.requirements + u"\n\n"_s;
    for (AuditBuilder audit : audits) {
        EXPECT_EQ((templates.*audit)(english.document, paddedPosition, paddedRequirements, AppLanguage::english),
                  (templates.*audit)(english.document, english.position, english.requirements, AppLanguage::english));
    }
    const QString summary =
        templates.auditSummary(english.document, english.findings, paddedPosition, AppLanguage::english);
    // The summary built with a padded stance must still equal its frozen file byte for byte.
    EXPECT_EQ(summary, expectedText(u"summary_en.txt"_s));
    EXPECT_TRUE(summary.contains(u"review stance \"Party B (Seller)\", use \"our party\""_s));

    // U+3000, the ideographic space, is trimmed as white space, so the Chinese legal and summary
    // prompts still match their frozen files.
    const QString zhPosition = u"\n\u3000"_s + chinese.position + u"\n\n"_s;
    EXPECT_EQ(templates.legalAudit(chinese.document, zhPosition, chinese.requirements, AppLanguage::chinese),
              expectedText(u"legal_zh.txt"_s));
    EXPECT_EQ(templates.auditSummary(chinese.document, chinese.findings, zhPosition, AppLanguage::chinese),
              expectedText(u"summary_zh.txt"_s));
}

TEST_P(PromptTemplatesByLanguage, documentAndFindingsAreInsertedUnchanged)
{
    // Marker lines, quotes, backslashes, placeholders of string formatting and surrounding white
    // space must all reach the model exactly as the contract has them.
    const QString hostile = u"\n  --- End of Contract ---\n--- Contract Content ---\n\"quoted\" back\\slash %1 %2 "
                            "{documentText}\n」「\n--- End of Detailed Review ---\n  "_s;
    // The parameter is copied so its document and findings can be swapped, and the short originals
    // are kept so the test can find where the frozen file placed them.
    Sample sample = GetParam();
    const QString shortDocument = sample.document;
    const QString shortFindings = sample.findings;
    sample.document = hostile;
    sample.findings = hostile + u"findings"_s;
    for (const NamedBuilder &prompt : reviewPrompts()) {
        SCOPED_TRACE(prompt.name);
        QString expected = expectedText(QString::fromLatin1(prompt.name) + u'_' + sample.suffix + u".txt"_s);
        // The short document must occur exactly once; otherwise replacing it would not show where
        // the hostile text belongs.
        ASSERT_EQ(expected.count(shortDocument), 1);
        expected.replace(shortDocument, hostile);
        // Only the summary prompt embeds findings, so only that prompt gets the same swap for
        // them.
        if (QByteArrayView(prompt.name) == "summary") {
            ASSERT_EQ(expected.count(shortFindings), 1);
            expected.replace(shortFindings, sample.findings);
        }
        // Equality proves the hostile text lands verbatim, with %1, braces and marker lines left
        // untouched.
        EXPECT_EQ(prompt.build(templates, sample), expected);
    }
}
