/*
 * Tests HistoryController against a real history file inside a temporary home. The helpers write
 * the file with RecordJson and decode it again, so a test can compare the list in memory with the
 * file after each awaited operation. The controller starts its first load after construction and
 * emits recordsChanged when it lands, which loadedController waits for. Each operation changes the
 * list at once and returns an awaitable for its save. A failed save is kept in SaveRetry, which
 * retries on a timer.
 */
#include "persistence/HistoryController.h"
#include "PersistenceFixtures.h"
#include "core/AppPaths.h"
#include "core/L.h"
#include "core/RecordJson.h"
#include "support/FullFilesystem.h"
#include "support/TempHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <chrono>

using namespace Qt::StringLiterals;

namespace {

QList<HistoryRecord> fileContent()
{
    // A missing or undecodable file reads as an empty list.
    return RecordJson::decodeHistory(TempHome::readFile(HistoryStore::defaultFileURL()))
        .value_or(QList<HistoryRecord>{});
}

void writeHistory(const QList<HistoryRecord> &records)
{
    AppPaths::ensureApplicationDirectoriesExist();
    TempHome::writeFile(HistoryStore::defaultFileURL(), RecordJson::encodeHistory(records));
}

// A controller on the default store whose scheduled first load has read the file.
std::unique_ptr<HistoryController> loadedController()
{
    auto controller = std::make_unique<HistoryController>();
    // The spy is made before the event loop runs, so the signal of the scheduled load cannot be
    // missed.
    QSignalSpy changed(controller.get(), &HistoryController::recordsChanged);
    EXPECT_TRUE(changed.wait(5000));
    return controller;
}

QStringList titles(const QList<HistoryRecord> &records)
{
    QStringList out;
    for (const HistoryRecord &record : records)
        out.append(record.title);
    return out;
}

} // namespace

TEST(HistoryController, loadsAfterConstructionNewestFirstKeepingTheOrderOfEqualTimes)
{
    TempHome home;
    // The times are 10, 20, 30 and 20. Expected is the 30, then tie-a and tie-b in file order,
    // then the 10: the sort puts the newest first and keeps the order of equal times.
    writeHistory({draftRecord(u"old"_s, 10), draftRecord(u"tie-a"_s, 20), completedRecord(u"new.pdf"_s, 30),
                  draftRecord(u"tie-b"_s, 20)});
    HistoryController controller;
    QSignalSpy changed(&controller, &HistoryController::recordsChanged);
    EXPECT_TRUE(controller.records().isEmpty()); // the load never runs inside the constructor
    ASSERT_TRUE(changed.wait(5000));
    EXPECT_EQ(titles(controller.records()), (QStringList{u"new.pdf"_s, u"tie-a"_s, u"tie-b"_s, u"old"_s}));
}

TEST(HistoryController, noFileGivesAnEmptyListAndAnUnreadableFileLeavesTheListEmpty)
{
    TempHome home;
    EXPECT_TRUE(loadedController()->records().isEmpty());

    // This record does not decode, and the list stays empty rather than holding part of the file.
    TempHome::writeFile(HistoryStore::defaultFileURL(), R"([{"id":"0F8FAD5B-D9CB-469F-A165-70867728950E",
        "title":"t","status":"draft","updatedAt":1}])");
    HistoryController controller;
    // The load is awaited directly here instead of waiting for a signal.
    QCoro::waitFor(controller.loadFromDisk());
    EXPECT_TRUE(controller.records().isEmpty());
}

TEST(HistoryController, aNewDraftIsFirstAndAlreadyInTheFileWhenTheCallReturns)
{
    TempHome home;
    writeHistory({draftRecord(u"earlier"_s, 1)});
    auto controller = loadedController();
    // Once the await returns, the draft is first in the list and already in the file.
    const HistoryRecord draft = QCoro::waitFor(controller->createDraftRecord(L::newReviewTitle));
    EXPECT_EQ(draft.title, u"新的审阅"_s);
    EXPECT_EQ(draft.status, HistoryRecord::Status::draft);
    EXPECT_FALSE(draft.reviewResult.has_value());
    EXPECT_FALSE(draft.contractText.has_value());
    EXPECT_LE(draft.createdAt, draft.updatedAt);
    EXPECT_EQ(controller->records().first(), draft);
    EXPECT_EQ(fileContent(), controller->records());
}

// A draft made before the first load has finished must not replace the stored history.
TEST(HistoryController, aDraftMadeBeforeTheFirstLoadJoinsTheStoredHistory)
{
    TempHome home;
    const HistoryRecord stored = completedRecord(u"stored.docx"_s, 5);
    writeHistory({stored});
    HistoryController controller;
    // The draft is made before the scheduled load has run; the load must merge it ahead of the
    // stored record rather than drop either.
    const HistoryRecord draft = QCoro::waitFor(controller.createDraftRecord(u"新的审阅"_s));
    EXPECT_EQ(controller.records(), (QList<HistoryRecord>{draft, stored}));
    EXPECT_EQ(fileContent(), controller.records());
}

TEST(HistoryController, updateTitleUsesTheDisplayTitleAndKeepsThePlace)
{
    TempHome home;
    writeHistory({draftRecord(u"first"_s, 20), draftRecord(u"second"_s, 10)});
    // Each pair is a given title and the stored one. Whitespace is trimmed and the last extension
    // removed, so "  lease.final.docx " gives "lease.final". A blank title is kept as given.
    // ".docx" stays whole, and a dot inside a folder name is not an extension.
    const std::vector<std::pair<QString, QString>> cases = {
        {u"  lease.final.docx "_s, u"lease.final"_s},
        {u"   "_s, u"   "_s},
        {u"\n合同.pdf\t"_s, u"合同"_s},
        {u".docx"_s, u".docx"_s},
        {u"Lease"_s, u"Lease"_s},
        {u"dir.v2/contract"_s, u"dir.v2/contract"_s},
    };
    auto controller = loadedController();
    for (const auto &[given, expected] : cases) {
        // Index 1 each time: although the rename makes this entry the newest, which the check on
        // updatedAt below confirms, it does not move up.
        const HistoryRecord before = controller->records()[1];
        QCoro::waitFor(controller->updateTitle(before.id, given));
        const HistoryRecord &after = controller->records()[1];
        EXPECT_EQ(after.id, before.id) << "the renamed entry keeps its place";
        EXPECT_EQ(after.title, expected) << given.toStdString();
        EXPECT_GT(after.updatedAt, controller->records()[0].updatedAt);
        EXPECT_EQ(fileContent(), controller->records());
    }
}

TEST(HistoryController, operationsOnUnknownIdsChangeAndSaveNothing)
{
    TempHome home;
    const HistoryRecord completed = completedRecord(u"a.txt"_s, 10);
    writeHistory({completed});
    auto controller = loadedController();
    // With the file gone, its absence at the end shows that none of the calls saved.
    QFile::remove(HistoryStore::defaultFileURL()); // any save would bring it back
    QSignalSpy changed(controller.get(), &HistoryController::recordsChanged);

    QCoro::waitFor(controller->updateTitle(QUuid::createUuid(), u"x"_s));
    QCoro::waitFor(controller->applyReviewResult(QUuid::createUuid(), reviewResult(u"b.pdf"_s), u"t"_s));
    // The id of a history entry is not the id of its review result.
    QCoro::waitFor(
        controller->updateReviewResult(completed.id, [](ReviewResult &r) { r.documentName = u"changed"_s; }));

    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(controller->records(), QList<HistoryRecord>{completed});
    EXPECT_FALSE(QFileInfo::exists(HistoryStore::defaultFileURL()));
}

TEST(HistoryController, applyReviewResultCompletesTheEntryAndAddsTheFirstChatWhenThereIsNone)
{
    TempHome home;
    writeHistory(
        {draftRecord(u"other"_s, Timestamp::now().secondsSinceReferenceDate - 10), draftRecord(u"新的审阅"_s, 1)});
    auto controller = loadedController();
    const QUuid id = controller->records()[1].id;

    // With no chats, the stored result gains one empty session whose creation and update times are
    // equal. The title is the document name, trimmed and without ".pdf".
    const ReviewResult withoutChats = reviewResult(u" 租赁合同.final.pdf"_s, 0);
    QCoro::waitFor(controller->applyReviewResult(id, withoutChats, u"全文"_s));
    HistoryRecord stored = controller->records()[0];
    EXPECT_EQ(stored.id, id) << "moved to the top";
    EXPECT_EQ(stored.title, u"租赁合同.final"_s);
    EXPECT_EQ(stored.status, HistoryRecord::Status::completed);
    EXPECT_EQ(stored.contractText, u"全文"_s);
    ASSERT_EQ(stored.reviewResult->conversations.sessions.size(), 1);
    const ConversationSession first = stored.reviewResult->conversations.sessions[0];
    EXPECT_EQ(first.title, u"对话1"_s);
    EXPECT_TRUE(first.messages.isEmpty());
    EXPECT_EQ(first.createdAt, first.updatedAt);
    ReviewResult expected = withoutChats;
    expected.conversations.sessions = {first};
    // Comparing the whole result shows that the added session is the only change.
    EXPECT_EQ(stored.reviewResult, expected);
    EXPECT_EQ(fileContent(), controller->records());

    const ReviewResult withChats = reviewResult(u"b.docx"_s, 2);
    QCoro::waitFor(controller->applyReviewResult(id, withChats, u"全文"_s));
    // A result that already has chats is stored exactly as given.
    EXPECT_EQ(controller->records()[0].reviewResult, withChats);
}

TEST(HistoryController, updateReviewResultChangesTheResultWithThatIdAndMovesItUp)
{
    TempHome home;
    const HistoryRecord target = completedRecord(u"a.pdf"_s, 1);
    writeHistory({completedRecord(u"b.pdf"_s, Timestamp::now().secondsSinceReferenceDate - 10), target});
    auto controller = loadedController();
    ConversationCollection chats = reviewResult(u"x"_s, 2).conversations;

    // The entry is found by the id of its review result, not by the record id.
    QCoro::waitFor(
        controller->updateReviewResult(target.reviewResult->id, [&](ReviewResult &r) { r.conversations = chats; }));
    const HistoryRecord &updated = controller->records()[0];
    EXPECT_EQ(updated.id, target.id);
    EXPECT_EQ(updated.reviewResult->conversations, chats);
    EXPECT_GT(updated.updatedAt, target.updatedAt);
    EXPECT_EQ(fileContent(), controller->records());
}

TEST(HistoryController, deleteRecordRemovesTheEntryAndKeepsTheOthersInOrder)
{
    TempHome home;
    writeHistory({draftRecord(u"a"_s, 3), draftRecord(u"b"_s, 2), draftRecord(u"c"_s, 1)});
    auto controller = loadedController();
    QCoro::waitFor(controller->deleteRecord(controller->records()[1].id));
    EXPECT_EQ(titles(controller->records()), (QStringList{u"a"_s, u"c"_s}));
    EXPECT_EQ(fileContent(), controller->records());
}

// Each operation changes the list at once; the file ends with the list of the last save.
TEST(HistoryController, operationsInQuickSuccessionEndWithTheLastListInTheFile)
{
    TempHome home;
    auto controller = loadedController();
    // None of these is awaited before the next starts; the list changes synchronously, as the
    // checks in between show.
    auto first = controller->createDraftRecord(u"one"_s);
    EXPECT_EQ(controller->records().size(), 1);
    const QUuid id = controller->records()[0].id;
    auto rename = controller->updateTitle(id, u"renamed.txt"_s);
    EXPECT_EQ(controller->records()[0].title, u"renamed"_s);
    auto second = controller->createDraftRecord(u"two"_s);
    QCoro::waitFor(std::move(first));
    QCoro::waitFor(std::move(rename));
    QCoro::waitFor(std::move(second));
    EXPECT_EQ(titles(fileContent()), (QStringList{u"two"_s, u"renamed"_s}));
}

// A full disk: the file keeps its last good content and the list the change; the failure is kept
// with the system's reason (said once, however often the retries fail) and saving is retried on
// its own until the file holds the list.
TEST(HistoryController, aFailedSaveIsKeptWithItsReasonAndRetriedUntilTheFileHasTheList)
{
    TempHome home;
    // The folder lives on a filesystem the test can fill; the error text differs between tmpfs and
    // other filesystems.
    FullFilesystem disk(AppPaths::applicationSupportDirectory());
    writeHistory({completedRecord(u"a.pdf"_s, 2), completedRecord(u"b.pdf"_s, 1)});
    auto controller = loadedController();
    SaveRetry &retry = controller->saveRetry();
    EXPECT_EQ(retry.interval(), std::chrono::seconds(30));
    // The retry interval defaults to 30 seconds. At 50 ms, the 300 ms wait below covers several
    // failing retries.
    retry.setInterval(std::chrono::milliseconds(50));
    const QByteArray before = TempHome::readFile(HistoryStore::defaultFileURL());
    QSignalSpy failureChanged(&retry, &SaveRetry::failureChanged);

    disk.fill();
    QCoro::waitFor(controller->deleteRecord(controller->records()[0].id));
    ASSERT_TRUE(retry.failure().has_value());
    EXPECT_TRUE(retry.failure()->contains(disk.isTmpfs() ? u"No space left on device"_s : u"File too large"_s))
        << retry.failure()->toStdString();
    EXPECT_EQ(titles(controller->records()), QStringList{u"b.pdf"_s});
    QTest::qWait(300); // several retries, each failing
    // One change for the first failure; the later failures are not reported again.
    EXPECT_EQ(failureChanged.count(), 1);
    // The file keeps its old bytes, and no leftover file matching history.json* is left beside it.
    EXPECT_EQ(TempHome::readFile(HistoryStore::defaultFileURL()), before);
    EXPECT_EQ(QDir(AppPaths::applicationSupportDirectory()).entryList({u"history.json*"_s}, QDir::Files | QDir::Hidden),
              QStringList{u"history.json"_s});

    disk.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !retry.isPending(); }, 5000));
    // The second change is the failure being cleared once the retry succeeds.
    EXPECT_EQ(failureChanged.count(), 2);
    EXPECT_EQ(fileContent(), controller->records());
}

// Destroying the controller while saves are in flight must neither crash nor lose the save.
TEST(HistoryController, destroyingTheControllerDuringASaveIsSafe)
{
    TempHome home;
    auto controller = std::make_unique<HistoryController>();
    // This draft waits for the first load, and the controller is destroyed before that load runs;
    // processEvents then lets the queued work run.
    auto draft = controller->createDraftRecord(u"pending"_s); // waits for the first load
    controller.reset();
    QCoreApplication::processEvents();

    auto loaded = loadedController();
    QCoro::waitFor(loaded->createDraftRecord(u"saved"_s));
    auto pending = loaded->createDraftRecord(u"in flight"_s);
    loaded.reset();
    QCoreApplication::processEvents();
    // "in flight" was saved although its controller was destroyed; "pending" is not in the file.
    EXPECT_EQ(titles(fileContent()), (QStringList{u"in flight"_s, u"saved"_s}));
}
