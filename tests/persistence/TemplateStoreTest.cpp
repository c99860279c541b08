/*
 * Tests TemplateStore's synchronous load and save of requirement templates in a temporary home.
 * The file is compact JSON from RecordJson::encodeTemplates, with slashes escaped and an absent
 * description left out, and it reads back in order. A file with one bad template loads as empty
 * and is kept aside once at the next save. A legacy file that cannot be copied does not stop
 * saves. A failed save prints one error line to stdout and leaves what blocked it untouched.
 */
#include "persistence/TemplateStore.h"
#include "PersistenceFixtures.h"
#include "core/AppPaths.h"
#include "core/RecordJson.h"
#include "support/TempHome.h"

#include <QDir>
#include <algorithm>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(TemplateStore, noFileGivesAnEmptyListAndTheFirstSaveCreatesAPrivateFolder)
{
    TempHome home;
    const TemplateStore store;
    EXPECT_EQ(store.fileURL(), home.dataHome() + u"/PactoraReview/templates.json"_s);
    EXPECT_TRUE(store.load().isEmpty());
    // Even an empty list is written, which creates the application folder with mode 0700.
    store.save({});
    EXPECT_EQ(TempHome::posixMode(AppPaths::applicationSupportDirectory()), 0700);
    // A new store reads the empty list back from the file.
    EXPECT_EQ(TemplateStore().load(), QList<RequirementTemplate>());
}

TEST(TemplateStore, savesTheWholeListCompactlyAndReadsItBack)
{
    TempHome home;
    const TemplateStore store;
    const QList<RequirementTemplate> templates{
        {QUuid::createUuid(), u"付款条款"_s, u"关注 30/60 天付款"_s, std::nullopt},
        {QUuid::createUuid(), u"Liability"_s, u"Cap liability"_s, u"for suppliers"_s},
    };
    store.save(templates);

    const QByteArray bytes = TempHome::readFile(store.fileURL());
    EXPECT_EQ(bytes, RecordJson::encodeTemplates(templates));
    // The compact writer escapes slashes, unlike the indented history file.
    EXPECT_TRUE(bytes.contains(R"(30\/60)"));
    // Compact output has no line breaks anywhere.
    EXPECT_FALSE(bytes.contains('\n'));
    // Only the second template has a description; the first one's nullopt writes no member at all.
    EXPECT_EQ(bytes.count("description"), 1);
    EXPECT_TRUE(bytes.contains(RecordJson::uuidString(templates[0].id).toUtf8()));
    EXPECT_EQ(TemplateStore().load(), templates);

    // A save replaces the whole list, so the first template is gone afterwards.
    store.save({templates[1]});
    EXPECT_EQ(TemplateStore().load(), QList<RequirementTemplate>{templates[1]});
}

TEST(TemplateStore, readsAFileWrittenByAnotherProgram)
{
    TempHome home;
    // A null description reads as absent, the unknown "extra" member is ignored, and the lowercase
    // id still parses.
    TempHome::writeFile(TemplateStore().fileURL(), R"([
        {"description": null, "content": "a/b", "name": "n", "extra": [1],
         "id": "0f8fad5b-d9cb-469f-a165-70867728950e"}])");
    const QList<RequirementTemplate> loaded = TemplateStore().load();
    ASSERT_EQ(loaded.size(), 1);
    EXPECT_EQ(loaded[0], (RequirementTemplate{QUuid::fromString(u"0F8FAD5B-D9CB-469F-A165-70867728950E"_s), u"n"_s,
                                              u"a/b"_s, std::nullopt}));
}

// A legacy file that cannot be copied is no reason to refuse a save of the templates.
TEST(TemplateStore, aLegacyFileThatCannotBeCopiedDoesNotStopASave)
{
    TempHome home;
    const TemplateStore store;
    const QList<RequirementTemplate> before{{QUuid::createUuid(), u"旧模板"_s, u"c"_s, std::nullopt}};
    store.save(before);
    // A folder in place of the legacy history file makes ensureApplicationDirectoriesExist fail.
    ASSERT_TRUE(QDir().mkpath(AppPaths::legacyApplicationSupportDirectory() + u"/history.json"_s));
    ASSERT_FALSE(AppPaths::ensureApplicationDirectoriesExist().succeeded());

    EXPECT_EQ(store.load(), before);
    const QList<RequirementTemplate> after{before[0], {QUuid::createUuid(), u"新模板"_s, u"d"_s, std::nullopt}};
    // Capturing stdout shows that this save prints no error line.
    testing::internal::CaptureStdout();
    store.save(after);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(TemplateStore().load(), after);
    EXPECT_TRUE(unreadableCopies(store.fileURL()).isEmpty());
}

// One bad template empties the list; the file is kept aside, not written over, at the next save.
TEST(TemplateStore, anUnreadableFileIsKeptAsideBeforeTheNextSave)
{
    TempHome home;
    const TemplateStore store;
    // The template has no name, so it is unreadable and the whole list loads as empty.
    const QByteArray unreadable = R"([{"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","content":"no name"}])";
    TempHome::writeFile(store.fileURL(), unreadable);
    EXPECT_TRUE(store.load().isEmpty());

    const RequirementTemplate added{QUuid::createUuid(), u"新模板"_s, QString(), std::nullopt};
    store.save({added});
    EXPECT_EQ(store.load(), QList<RequirementTemplate>{added});
    expectSetAsideOnce(store.fileURL(), unreadable);

    // Once the file is readable again, saves simply replace it.
    store.save({});
    // The file written by the last save was readable, so this save adds no second copy.
    EXPECT_EQ(unreadableCopies(store.fileURL()).size(), 1);
}

TEST(TemplateStore, aFailedSavePrintsOneLineAndKeepsNothingHalfWritten)
{
    TempHome home;
    // A regular file where the data folder should be: not even root can create folders in it.
    TempHome::writeFile(home.dataHome(), "not a folder");
    testing::internal::CaptureStdout();
    TemplateStore().save({{QUuid::createUuid(), u"n"_s, u"c"_s, std::nullopt}});
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.rfind("TemplateStore save error: ", 0), 0u) << out;
    // The line must say more than the prefix alone.
    EXPECT_GT(out.size(), std::string("TemplateStore save error: \n").size());
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    EXPECT_EQ(out.back(), '\n');
    // The file standing in the data folder's place keeps its bytes.
    EXPECT_EQ(TempHome::readFile(home.dataHome()), "not a folder");
}
