#include "settings/QtTranslations.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Qt's own button texts, as the message boxes and file dialogs show them.
TEST(QtTranslations, qtsOwnTextsFollowTheInterfaceLanguage)
{
    const auto cancel = [] { return QCoreApplication::translate("QPlatformTheme", "Cancel"); };
    QtTranslations translations(nullptr);
    translations.apply(AppLanguage::chinese);
    EXPECT_TRUE(translations.isChineseInstalled());
    EXPECT_EQ(cancel(), u"取消"_s);
    translations.apply(AppLanguage::english);
    EXPECT_FALSE(translations.isChineseInstalled());
    EXPECT_EQ(cancel(), u"Cancel"_s);
    translations.apply(AppLanguage::chinese);
    EXPECT_EQ(cancel(), u"取消"_s);
}
