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
    EXPECT_EQ(AppPaths::ensureApplicationDirectoriesExist(), std::nullopt);
    const QFileInfo info(AppPaths::applicationSupportDirectory());
    EXPECT_TRUE(info.isDir());
    EXPECT_EQ(TempHome::posixMode(info.filePath()), 0700);
    EXPECT_TRUE(QDir(info.filePath()).isEmpty());
}

TEST(AppPaths, copiesLegacyFilesWithoutOverwritingOrTouchingTheLegacyFolder)
{
    TempHome home;
    for (const QString &name : {u"credentials.json"_s, u"history.json"_s, u"templates.json"_s})
        TempHome::writeFile(legacyFile(name), "legacy " + name.toUtf8());
    TempHome::writeFile(appFile(u"history.json"_s), "current");

    EXPECT_EQ(AppPaths::ensureApplicationDirectoriesExist(), std::nullopt);
    EXPECT_EQ(TempHome::readFile(appFile(u"credentials.json"_s)), "legacy credentials.json");
    EXPECT_EQ(TempHome::readFile(appFile(u"history.json"_s)), "current");
    EXPECT_EQ(TempHome::readFile(appFile(u"templates.json"_s)), "legacy templates.json");
    EXPECT_EQ(TempHome::readFile(legacyFile(u"history.json"_s)), "legacy history.json");

    // A file deleted from the application folder comes back while the legacy one exists.
    QFile::remove(appFile(u"credentials.json"_s));
    EXPECT_EQ(AppPaths::ensureApplicationDirectoriesExist(), std::nullopt);
    EXPECT_EQ(TempHome::readFile(appFile(u"credentials.json"_s)), "legacy credentials.json");
}

TEST(AppPaths, aFailedCopyStopsTheRunAndIsRetriedNextTime)
{
    TempHome home;
    for (const QString &name : {u"credentials.json"_s, u"templates.json"_s})
        TempHome::writeFile(legacyFile(name), name.toUtf8());
    // A folder named "history.json" cannot be copied as a file, whatever rights the test has.
    QDir().mkpath(legacyFile(u"history.json"_s));

    EXPECT_NE(AppPaths::ensureApplicationDirectoriesExist(), std::nullopt);
    EXPECT_TRUE(QFileInfo::exists(appFile(u"credentials.json"_s)));
    EXPECT_FALSE(QFileInfo::exists(appFile(u"templates.json"_s)));

    QDir(legacyFile(u"history.json"_s)).removeRecursively();
    TempHome::writeFile(legacyFile(u"history.json"_s), "[]");
    EXPECT_EQ(AppPaths::ensureApplicationDirectoriesExist(), std::nullopt);
    EXPECT_TRUE(QFileInfo::exists(appFile(u"templates.json"_s)));
}
