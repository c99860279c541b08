/*
 * Tests the app's language-dependent text: how AppLanguages parses raw values, how L::messageCount
 * chooses plurals, and ReviewError descriptions that follow whatever language is current when they
 * are asked for. It also tests equality of ReviewError and ReviewStatus. LanguageGuard switches
 * L::current for one scope, and tests without a guard expect Chinese to be current.
 */
#include "core/L.h"
#include "core/ReviewError.h"
#include "core/ReviewStatus.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct LanguageGuard {
    explicit LanguageGuard(AppLanguage language) { L::current = language; }
    // The destructor always resets to Chinese rather than to the earlier value. Nested guards
    // would therefore drop to Chinese when the inner one ends.
    ~LanguageGuard() { L::current = AppLanguage::chinese; }
};

} // namespace

TEST(AppLanguage, rawValuesMatchExactly)
{
    EXPECT_EQ(AppLanguages::fromRawValue(u"en"_s), AppLanguage::english);
    EXPECT_EQ(AppLanguages::fromRawValue(u"zh-Hans"_s), AppLanguage::chinese);
    // Matching is exact and case-sensitive, so "EN" gives nullopt and not English.
    EXPECT_EQ(AppLanguages::fromRawValue(u"EN"_s), std::nullopt);
    EXPECT_EQ(AppLanguages::displayName(AppLanguage::chinese), u"简体中文"_s);
}

TEST(L, messageCountIsPluralExceptForOneInEnglish)
{
    {
        LanguageGuard english(AppLanguage::english);
        EXPECT_EQ(L::messageCount(1), u"1 message"_s);
        EXPECT_EQ(L::messageCount(0), u"0 messages"_s);
        EXPECT_EQ(L::messageCount(2), u"2 messages"_s);
        // Only exactly 1 takes the singular, so −1 is plural.
        EXPECT_EQ(L::messageCount(-1), u"-1 messages"_s);
    }
    // The guard's block has ended, so Chinese is current again, and it uses one form for every
    // count.
    EXPECT_EQ(L::messageCount(1), u"1 条消息"_s);
    EXPECT_EQ(L::messageCount(12), u"12 条消息"_s);
}

TEST(ReviewError, descriptionsFollowTheLanguageAtTheTimeTheyAreAsked)
{
    const ReviewError tooLarge = ReviewError::documentTooLarge(1200, 1000);
    EXPECT_EQ(tooLarge.errorDescription(),
              u"文件内容过长（预估 1200 tokens），已超过当前模型可处理上限 1000。请拆分文档或更换模型。"_s);
    // The error was built while Chinese was current. Its text changing after the switch shows it
    // is formed on each call, not stored.
    LanguageGuard english(AppLanguage::english);
    EXPECT_EQ(
        tooLarge.errorDescription(),
        u"File content is too long (estimated 1200 tokens), exceeding the model's limit of 1000. Please split the document or use a different model."_s);
    EXPECT_EQ(ReviewError::unsupportedFileType(u"doc"_s).errorDescription(),
              u"Importing DOC files is not supported. Please select TXT/PDF/DOCX."_s);
    // An empty service message gives an empty description, with no fallback text.
    EXPECT_EQ(ReviewError::serviceError(QString()).errorDescription(), QString());
    EXPECT_EQ(ReviewError::missingAPIKey().errorDescription(), u"Please fill in a valid API Key in Settings first."_s);
}

TEST(ReviewError, unsupportedTypeMessageUpperCasesTheExtensionInChinese)
{
    // Even in Chinese, the extension is upper-cased: "md" becomes "MD".
    EXPECT_EQ(ReviewError::unsupportedFileType(u"md"_s).errorDescription(),
              u"暂不支持导入 MD 文件，请选择 TXT/PDF/DOCX。"_s);
}

TEST(ReviewError, equalityComparesCaseAndValues)
{
    EXPECT_EQ(ReviewError::missingAPIKey(), ReviewError::missingAPIKey());
    EXPECT_NE(ReviewError::missingAPIKey(), ReviewError::missingReviewPosition());
    EXPECT_NE(ReviewError::serviceError(u"a"_s), ReviewError::serviceError(u"b"_s));
    // The payloads are compared too, so a different estimate makes the errors unequal.
    EXPECT_NE(ReviewError::documentTooLarge(2, 1), ReviewError::documentTooLarge(3, 1));
}

TEST(ReviewStatus, equalityComparesCaseAndPayload)
{
    EXPECT_EQ(ReviewStatus::failure(ReviewError::missingAPIKey()), ReviewStatus::failure(ReviewError::missingAPIKey()));
    EXPECT_NE(ReviewStatus::loading(u"a.txt"_s), ReviewStatus::loading(u"b.txt"_s));
    // A default-constructed status equals idle.
    EXPECT_EQ(ReviewStatus(), ReviewStatus::idle());

    ReviewResult a;
    a.conversations.sessions.append(ConversationSession{});
    ReviewResult b = a;
    EXPECT_EQ(ReviewStatus::success(a), ReviewStatus::success(b));
    b.conversations.sessions[0].title = u"x"_s;
    // Equality of a success status reaches into the result's sessions, so changing one title
    // breaks it.
    EXPECT_NE(ReviewStatus::success(a), ReviewStatus::success(b));
    EXPECT_EQ(*ReviewStatus::loading(u"a.txt"_s).documentName(), u"a.txt"_s);
    // The accessors return pointers: documentName is dereferenced, and result() on idle is
    // nullptr.
    EXPECT_EQ(ReviewStatus::idle().result(), nullptr);
}
