/*
 * Checks UpdateAlert on its own: the title, text and button labels of the available, up-to-date
 * and failure alerts in both interface languages, which download addresses are accepted, and how
 * long notes are shortened. The tests switch the global L::current, and the destructor resets it
 * to Chinese so later tests are unaffected.
 */
#include "core/L.h"
#include "settings/UpdateCheckFlow.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class UpdateAlertTest : public ::testing::Test
{
protected:
    ~UpdateAlertTest() override { L::current = AppLanguage::chinese; }

    const UpdateInfo info{u"1.4.2"_s, u"- 修复导出问题"_s, u"https://example.com/download"_s};
};

} // namespace

TEST_F(UpdateAlertTest, textsInBothLanguages)
{
    struct Case {
        UpdateAlert alert;
        AppLanguage language;
        QString title;
        QString text;
        QString accept;
        std::optional<QString> cancel;
    };
    // The checker's description for an unreadable document, passed in as the failure alert's text.
    const QString checkerText = UpdateCheckerError(UpdateCheckerError::Kind::decodingFailed).errorDescription();
    // An up-to-date alert and a failure alert have no cancel button, which is why their cancel
    // entry is nullopt.
    const Case cases[] = {
        {UpdateAlert::available(info), AppLanguage::chinese, u"检查更新"_s, u"发现新版本 1.4.2\n\n- 修复导出问题"_s,
         u"前往下载"_s, u"取消"_s},
        {UpdateAlert::available(info), AppLanguage::english, u"Check for Updates"_s,
         u"New version 1.4.2 available\n\n- 修复导出问题"_s, u"Download"_s, u"Cancel"_s},
        {UpdateAlert::upToDate(), AppLanguage::chinese, u"检查更新"_s, u"当前已是最新版本。"_s, u"好的"_s,
         std::nullopt},
        {UpdateAlert::upToDate(), AppLanguage::english, u"Check for Updates"_s, u"You're using the latest version."_s,
         u"OK"_s, std::nullopt},
        {UpdateAlert::failure(checkerText), AppLanguage::chinese, u"检查失败"_s,
         u"无法完成更新检查：返回的数据格式不正确。"_s, u"好的"_s, std::nullopt},
        // The checker's own texts stay Chinese in an English interface.
        {UpdateAlert::failure(checkerText), AppLanguage::english, u"Check Failed"_s,
         u"Unable to check for updates: 返回的数据格式不正确。"_s, u"OK"_s, std::nullopt},
    };
    for (const Case &c : cases) {
        L::current = c.language;
        // Labels each failure with the case's expected text.
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(c.alert.title(), c.title);
        EXPECT_EQ(c.alert.text(), c.text);
        EXPECT_EQ(c.alert.acceptButtonText(), c.accept);
        EXPECT_EQ(c.alert.cancelButtonText(), c.cancel);
    }
}

TEST_F(UpdateAlertTest, onlyAWebAddressIsEverOpenedForADownload)
{
    struct Case {
        QString download;
        bool opened;
    };
    // Only http and https addresses are accepted, after surrounding whitespace is trimmed. Other
    // schemes, bare paths, plain text and an empty string give no URL.
    const Case cases[] = {
        {u"https://example.com/download"_s, true},
        {u" http://example.com/app.dmg\n"_s, true},
        {u"file:///etc/passwd"_s, false},
        {u"javascript:alert(1)"_s, false},
        {u"smb://server/share/installer"_s, false},
        {u"/usr/bin/xterm"_s, false},
        {u"not a url"_s, false},
        {QString(), false},
    };
    for (const Case &c : cases) {
        UpdateInfo document = info;
        document.download = c.download;
        EXPECT_EQ(UpdateAlert::available(document).downloadURL().has_value(), c.opened) << c.download.toStdString();
    }
    // An up-to-date alert never carries a download address.
    EXPECT_FALSE(UpdateAlert::upToDate().downloadURL());
}

TEST_F(UpdateAlertTest, veryLongNotesAreShortenedForTheAlert)
{
    UpdateInfo document = info;
    // With 100000 characters of notes, the alert text stays under 2100 characters and ends with an
    // ellipsis.
    document.notes = QString(100000, u'x');
    const QString text = UpdateAlert::available(document).text();
    EXPECT_LT(text.size(), 2100);
    EXPECT_TRUE(text.endsWith(u'…'));
}
