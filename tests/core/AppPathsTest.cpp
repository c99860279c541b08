#include "core/AppPaths.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QString appFile(const QString &name)
{
    return AppPaths::applicationSupportDirectory() + u'/' + name;
}

QString legacyFile(const QString &name)
{
    return AppPaths::legacyApplicationSupportDirectory() + u'/' + name;
}

} // namespace

TEST(AppPaths, createsAPrivateFolderAndCopiesNothingWithoutLegacyFolder)
{
    TempHome home;
    EXPECT_EQ(AppPaths::applicationSupportDirectory(), home.dataHome() + u"/PactoraReview"_s);
    EXPECT_FALSE(QFileInfo::exists(AppPaths::applicationSupportDirectory()));
    EXPECT_TRUE(AppPaths::ensureApplicationDirectoriesExist().succeeded());
    const QFileInfo info(AppPaths::applicationSupportDirectory());
    EXPECT_TRUE(info.isDir());
    EXPECT_EQ(TempHome::posixMode(info.filePath()), 0700);
    EXPECT_TRUE(QDir(info.filePath()).isEmpty());
}

// The legacy key file is never copied: a key is read from where it is until it moves into the
// keyring, so no plaintext copy appears in our own folder.
TEST(AppPaths, copiesLegacyDataFilesButNeverTheKeyFileAndNeverOverwrites)
{
    TempHome home;
    for (const QString &name : {u"credentials.json"_s, u"history.json"_s, u"templates.json"_s})
        TempHome::writeFile(legacyFile(name), "legacy " + name.toUtf8());
    TempHome::writeFile(appFile(u"history.json"_s), "current");

    EXPECT_TRUE(AppPaths::ensureApplicationDirectoriesExist().succeeded());
    EXPECT_FALSE(AppPaths::exists(appFile(u"credentials.json"_s)));
    EXPECT_EQ(TempHome::readFile(appFile(u"history.json"_s)), "current");
    EXPECT_EQ(TempHome::readFile(appFile(u"templates.json"_s)), "legacy templates.json");
    EXPECT_EQ(TempHome::readFile(legacyFile(u"history.json"_s)), "legacy history.json");
    EXPECT_EQ(TempHome::readFile(legacyFile(u"credentials.json"_s)), "legacy credentials.json");

    // A file deleted from the application folder comes back while the legacy one exists.
    QFile::remove(appFile(u"templates.json"_s));
    EXPECT_TRUE(AppPaths::ensureApplicationDirectoriesExist().succeeded());
    EXPECT_EQ(TempHome::readFile(appFile(u"templates.json"_s)), "legacy templates.json");
}

// Each file is copied on its own: one that cannot be copied is named in the result, keeps no
// other from being copied, and is tried again next time.
TEST(AppPaths, aFailedCopyIsReportedAloneAndRetriedNextTime)
{
    TempHome home;
    TempHome::writeFile(legacyFile(u"templates.json"_s), "t");
    // A folder named "history.json" cannot be copied as a file, whatever rights the test has.
    QDir().mkpath(legacyFile(u"history.json"_s));

    const AppPaths::Preparation first = AppPaths::ensureApplicationDirectoriesExist();
    EXPECT_EQ(first.folderError, std::nullopt);
    ASSERT_EQ(first.copyFailures.size(), 1);
    EXPECT_EQ(first.copyFailures[0].fileName, u"history.json"_s);
    ASSERT_EQ(first.descriptions().size(), 1);
    EXPECT_TRUE(first.descriptions()[0].contains(u"history.json"_s));
    EXPECT_EQ(TempHome::readFile(appFile(u"templates.json"_s)), "t");
    EXPECT_FALSE(AppPaths::exists(appFile(u"history.json"_s)));

    QDir(legacyFile(u"history.json"_s)).removeRecursively();
    TempHome::writeFile(legacyFile(u"history.json"_s), "[]");
    EXPECT_TRUE(AppPaths::ensureApplicationDirectoriesExist().succeeded());
    EXPECT_EQ(TempHome::readFile(appFile(u"history.json"_s)), "[]");
}

TEST(AppPaths, aFolderThatCannotBeCreatedIsReportedAndNothingIsCopied)
{
    TempHome home;
    // A file where the data folder should be: not even root can create folders below it.
    TempHome::writeFile(home.dataHome(), "not a folder");
    const AppPaths::Preparation preparation = AppPaths::ensureApplicationDirectoriesExist();
    EXPECT_TRUE(preparation.folderError.has_value());
    EXPECT_TRUE(preparation.copyFailures.isEmpty());
    EXPECT_FALSE(preparation.succeeded());
}

TEST(AppPaths, somethingIsAtAPathEvenWhenItIsADanglingLink)
{
    TempHome home;
    const QString link = home.path() + u"/link"_s;
    ASSERT_TRUE(QFile::link(home.path() + u"/missing"_s, link));
    EXPECT_TRUE(AppPaths::exists(link));
    EXPECT_FALSE(AppPaths::exists(home.path() + u"/missing"_s));
}

// A save killed between writing its temporary and renaming it leaves "<file>.XXXXXX" behind.
TEST(AppPaths, theNextStartRemovesOnlyTheTemporariesOfOurOwnFiles)
{
    TempHome home;
    ASSERT_TRUE(AppPaths::ensureApplicationDirectoriesExist().succeeded());
    TempHome::writeFile(appFile(u"history.json"_s), "[{\"kept\":true}]");
    TempHome::writeFile(appFile(u"templates.json"_s), "[]");
    const QStringList removed = {u"history.json.aB3xZ9"_s, u"templates.json.000000"_s};
    const QStringList kept = {
        u"history.json.unreadable-20250101-000000"_s, // set aside for the user
        u"history.json.abc"_s,                        // not a temporary's name
        u"history.json.ab-cd!"_s,
        u"notes.json.aB3xZ9"_s, // not our file
        u"instance.lock"_s,
    };
    for (const QString &name : removed + kept)
        TempHome::writeFile(appFile(name), "partial");

    ASSERT_TRUE(AppPaths::ensureApplicationDirectoriesExist().succeeded());

    for (const QString &name : removed)
        EXPECT_FALSE(AppPaths::exists(appFile(name))) << name.toStdString();
    for (const QString &name : kept)
        EXPECT_TRUE(AppPaths::exists(appFile(name))) << name.toStdString();
    EXPECT_EQ(TempHome::readFile(appFile(u"history.json"_s)), "[{\"kept\":true}]");
}

// Without the file it was meant to replace, a temporary may hold the only copy of a first save.
TEST(AppPaths, aTemporaryWithoutItsFileIsLeftForTheUser)
{
    TempHome home;
    ASSERT_TRUE(AppPaths::ensureApplicationDirectoriesExist().succeeded());
    TempHome::writeFile(appFile(u"history.json.Q1w2E3"_s), "[]");
    ASSERT_TRUE(AppPaths::ensureApplicationDirectoriesExist().succeeded());
    EXPECT_TRUE(AppPaths::exists(appFile(u"history.json.Q1w2E3"_s)));
}
