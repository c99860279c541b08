#include "persistence/PlaybookStore.h"
#include "PersistenceFixtures.h"
#include "core/AppPaths.h"
#include "core/RecordJson.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QList<Playbook> twoPlaybooks()
{
    return {
        {QUuid::createUuid(),
         u"采购（买方）"_s,
         {{QUuid::createUuid(), u"付款"_s, u"验收后 60 日付款"_s, u"预付 30%/保函"_s, QString(), RiskLevel::high},
          {QUuid::createUuid(), u"争议"_s, u"买方所在地法院"_s, QString(), u"外国法"_s, RiskLevel::low}}},
        {QUuid::createUuid(), u"Empty"_s, {}},
    };
}

} // namespace

// What the templates' store promises, the playbooks' keeps too: nothing until the first save, then
// a private folder and a file of the owner's alone, read back exactly, in order.
TEST(PlaybookStore, savesPrivatelyAndReadsBackExactly)
{
    TempHome home;
    const PlaybookStore store;
    EXPECT_EQ(store.fileURL(), home.dataHome() + u"/PactoraReview/playbooks.json"_s);
    EXPECT_FALSE(store.hasFile());
    EXPECT_TRUE(store.load().isEmpty());

    const QList<Playbook> playbooks = twoPlaybooks();
    EXPECT_EQ(store.save(playbooks), std::nullopt);
    EXPECT_TRUE(store.hasFile());
    EXPECT_EQ(TempHome::posixMode(AppPaths::applicationSupportDirectory()), 0700);
    EXPECT_EQ(TempHome::posixMode(store.fileURL()), 0600);
    EXPECT_EQ(TempHome::readFile(store.fileURL()), RecordJson::encodePlaybooks(playbooks));
    EXPECT_EQ(PlaybookStore().load(), playbooks);

    // Deleting every playbook is kept as such: the file stays, empty.
    EXPECT_EQ(store.save({}), std::nullopt);
    EXPECT_TRUE(PlaybookStore().hasFile());
    EXPECT_TRUE(PlaybookStore().load().isEmpty());
}

// A file that cannot be read (here one rule with a level no one knows) empties the list; the next
// save sets it aside rather than writing over it. Failing saves say so on one line.
TEST(PlaybookStore, anUnreadableFileIsSetAsideAndAFailedSaveIsSaid)
{
    TempHome home;
    const PlaybookStore store;
    const QByteArray unreadable =
        R"([{"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","name":"n","rules":[{"id":"0F8FAD5B-D9CB-469F-A165-70867728950F",)"
        R"("topic":"t","position":"p","acceptable":"","unacceptable":"","level":"severe"}]}])";
    TempHome::writeFile(store.fileURL(), unreadable);
    EXPECT_TRUE(store.load().isEmpty());
    const QList<Playbook> playbooks = twoPlaybooks();
    EXPECT_EQ(store.save(playbooks), std::nullopt);
    EXPECT_EQ(store.load(), playbooks);
    expectSetAsideOnce(store.fileURL(), unreadable);

    // A regular file where its folder should be.
    TempHome::writeFile(home.path() + u"/not-a-folder"_s, "x");
    testing::internal::CaptureStdout();
    EXPECT_NE(PlaybookStore(home.path() + u"/not-a-folder/playbooks.json"_s).save(playbooks), std::nullopt);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.rfind("PlaybookStore save error: ", 0), 0u) << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
}
