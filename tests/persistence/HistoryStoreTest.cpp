/*
 * Tests HistoryStore's asynchronous load and save against files in a temporary home, blocking on
 * each coroutine task so the checks run in order. Saved bytes are compared both with
 * RecordJson::encodeHistory and with Qt's indented writer fed RecordJson::toJson, and the
 * piecewise writer is checked against the whole text. A failed load marks the file so the next
 * save first keeps the old bytes aside, once. Saves also create folders with mode 0700 and leave
 * the file at 0600.
 */
#include "persistence/HistoryStore.h"
#include "PersistenceFixtures.h"
#include "core/AppPaths.h"
#include "core/RecordJson.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

std::optional<QList<HistoryRecord>> load(HistoryStore &store)
{
    // QCoro::waitFor runs an event loop until the task completes, so the asynchronous store can be
    // driven from plain test code.
    return QCoro::waitFor(store.load());
}

// Yields nullopt when the save succeeded and an error text otherwise, which is what the checks
// below compare against.
std::optional<QString> save(HistoryStore &store, const QList<HistoryRecord> &records)
{
    return QCoro::waitFor(store.save(records));
}

} // namespace

TEST(HistoryStore, noFileIsAnEmptyHistory)
{
    TempHome home;
    HistoryStore store;
    // With no path given, the store uses history.json in the application's folder under the data
    // home.
    EXPECT_EQ(store.fileURL(), home.dataHome() + u"/PactoraReview/history.json"_s);
    EXPECT_EQ(load(store), QList<HistoryRecord>());
    // Loading a missing file must not create it.
    EXPECT_FALSE(QFileInfo::exists(store.fileURL()));
}

TEST(HistoryStore, draftsAndCompletedReviewsWithChatsRoundTripInTheFileFormat)
{
    TempHome home;
    const QList<HistoryRecord> records{completedRecord(u"lease/2024.docx"_s, 700000000.5),
                                       draftRecord(u"新的审阅"_s, 12.25)};
    {
        HistoryStore store;
        EXPECT_EQ(save(store, records), std::nullopt);
    }
    HistoryStore reopened;
    EXPECT_EQ(load(reopened), records);

    const QByteArray bytes = TempHome::readFile(reopened.fileURL());
    EXPECT_EQ(bytes, RecordJson::encodeHistory(records));
    // Qt's indented form starts with the array bracket, then four spaces before each record's
    // brace.
    EXPECT_TRUE(bytes.startsWith("[\n    {\n"));
    EXPECT_TRUE(bytes.contains("lease/2024.docx"));
    // Unlike the compact templates file, slashes in names are left unescaped here.
    EXPECT_FALSE(bytes.contains("\\/"));
    EXPECT_TRUE(bytes.contains("700000000.5"));
    EXPECT_TRUE(bytes.contains(RecordJson::uuidString(records[1].id).toUtf8()));
    // The file is readable and writable by its owner alone.
    EXPECT_EQ(TempHome::posixMode(reopened.fileURL()), 0600);
}

// history.json is written without building a JSON document first; it must stay byte for byte
// what Qt's own indented writer makes of the same records.
TEST(HistoryStore, theFileIsExactlyQtsIndentedJsonOfTheRecords)
{
    HistoryRecord tricky = completedRecord(u"a/b \"c\" \\ d.pdf"_s, 123456789.123456);
    // Control characters, a surrogate pair and an unpaired high and low surrogate make the escapes
    // and surrogate handling match Qt's writer character for character.
    tricky.title = u"tab\tnew\nline\r\b\f\x01\x1f end \U0001F600 "_s + QChar(0xD800) + u" x"_s + QChar(0xDC00);
    tricky.contractText = QString();
    // 2^53 + 1 cannot be held exactly by a double, so this checks how such an integer is rounded
    // when written.
    tricky.reviewResult->characterCount = 9007199254740993;
    tricky.reviewResult->estimatedTokenCount = -1;
    // A very small and a very large timestamp exercise number formatting with exponents.
    tricky.reviewResult->reviewedAt = Timestamp{1e-7};
    tricky.reviewResult->conversations.sessions[0].messages.clear();
    tricky.reviewResult->conversations.sessions[0].updatedAt = Timestamp{7e20};
    HistoryRecord noChats = completedRecord(u"n.txt"_s, -12.5);
    noChats.reviewResult->conversations.sessions.clear();
    noChats.createdAt = Timestamp{0};
    // The lists are empty, a single draft with an empty title, and a mix of completed and draft
    // records.
    const QList<QList<HistoryRecord>> lists{{}, {draftRecord(u""_s, 1)}, {tricky, noChats, draftRecord(u"草稿"_s, 2)}};
    for (const QList<HistoryRecord> &records : lists) {
        QJsonArray array;
        for (const HistoryRecord &record : records)
            array.append(RecordJson::toJson(record));
        EXPECT_EQ(RecordJson::encodeHistory(records), QJsonDocument(array).toJson(QJsonDocument::Indented));
    }
}

// A large history is written in pieces; together they are the same text.
TEST(HistoryStore, piecesOfALargeHistoryMakeTheSameText)
{
    QList<HistoryRecord> records;
    for (int i = 0; i < 40; ++i) {
        HistoryRecord record = completedRecord(u"合同 %1.docx"_s.arg(i), i);
        // Each contract text is 40000 CJK characters, 3 UTF-8 bytes each, about 120 KB per record,
        // so the history is far larger than one piece.
        record.contractText = QString(40000, QChar(0x5408 + i));
        records.append(record);
    }
    QByteArray joined;
    int pieces = 0;
    EXPECT_TRUE(RecordJson::writeHistory(records, [&](QByteArrayView piece) {
        joined += piece;
        ++pieces;
        return true;
    }));
    EXPECT_GT(pieces, 2);
    EXPECT_EQ(joined, RecordJson::encodeHistory(records));

    int offered = 0; // a refused piece ends the writing
    // The sink refuses its first piece, so writeHistory must report failure and offer nothing
    // more; `offered` staying at 1 shows that.
    EXPECT_FALSE(RecordJson::writeHistory(records, [&](QByteArrayView) {
        ++offered;
        return false;
    }));
    EXPECT_EQ(offered, 1);
}

TEST(HistoryStore, readsAFileWrittenByAnotherProgram)
{
    TempHome home;
    HistoryStore store;
    // Members in another order, an unknown member, a null contract text and a lowercase id must
    // all still read.
    TempHome::writeFile(store.fileURL(), R"([{"updatedAt": 2.5, "createdAt": 1, "extra": true, "status": "draft",
        "title": "租赁", "id": "0f8fad5b-d9cb-469f-a165-70867728950e", "contractText": null}])");
    const auto loaded = load(store);
    ASSERT_TRUE(loaded.has_value());
    ASSERT_EQ(loaded->size(), 1);
    EXPECT_EQ(loaded->first().id, QUuid::fromString(u"0F8FAD5B-D9CB-469F-A165-70867728950E"_s));
    EXPECT_EQ(loaded->first().title, u"租赁"_s);
    EXPECT_EQ(loaded->first().updatedAt, Timestamp{2.5});
}

// One malformed record fails the load; the next save keeps that file aside instead of replacing it.
TEST(HistoryStore, anUnreadableFileIsMovedAsideOnceBeforeTheNextSave)
{
    TempHome home;
    HistoryStore store;
    // The second record is a valid draft except that createdAt is removed, so the file is valid
    // JSON with one bad record.
    QJsonObject broken = RecordJson::toJson(draftRecord(u"b"_s, 2));
    broken.remove(u"createdAt"_s);
    // Removing the closing bracket of the one-record array lets the broken record be appended
    // before a new bracket.
    const QByteArray unreadable = RecordJson::encodeHistory({draftRecord(u"a"_s, 1)}).replace("]", "") + "," +
                                  QJsonDocument(broken).toJson() + "]";
    TempHome::writeFile(store.fileURL(), unreadable);
    // The file is made readable by others so the kept copy being 0600 shows that setting aside
    // makes it private, not that it kept the old mode.
    QFile::setPermissions(store.fileURL(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);

    EXPECT_EQ(load(store), std::nullopt);
    const QList<HistoryRecord> fresh{draftRecord(u"新的审阅"_s, 3)};
    EXPECT_EQ(save(store, fresh), std::nullopt);
    // The second save follows a successful one, so it must not set aside the good file again;
    // expectSetAsideOnce counts the copies.
    EXPECT_EQ(save(store, fresh), std::nullopt);

    EXPECT_EQ(load(store), fresh);
    expectSetAsideOnce(store.fileURL(), unreadable);
}

// Legacy files that cannot be copied (a dangling link, a folder in a file's place) have nothing to
// do with a history that is already here: it is read, and the next save keeps its entries.
TEST(HistoryStore, legacyFilesThatCannotBeCopiedLeaveAGoodHistoryAlone)
{
    TempHome home;
    HistoryStore store;
    const QList<HistoryRecord> records{completedRecord(u"a.pdf"_s, 1)};
    TempHome::writeFile(store.fileURL(), RecordJson::encodeHistory(records));
    const QString legacy = AppPaths::legacyApplicationSupportDirectory();
    // A folder where the legacy templates file would be, and a link to a missing file in place of
    // the credentials file, make the legacy copy fail.
    ASSERT_TRUE(QDir().mkpath(legacy + u"/templates.json"_s));
    ASSERT_TRUE(QFile::link(legacy + u"/gone.json"_s, legacy + u"/credentials.json"_s));
    ASSERT_FALSE(AppPaths::ensureApplicationDirectoriesExist().succeeded());

    EXPECT_EQ(load(store), records);
    const QList<HistoryRecord> more{draftRecord(u"新的审阅"_s, 3), records[0]};
    EXPECT_EQ(save(store, more), std::nullopt);
    // The history itself was readable, so no copy is kept aside.
    EXPECT_TRUE(unreadableCopies(store.fileURL()).isEmpty());
    EXPECT_EQ(load(store), more);
}

TEST(HistoryStore, aSaveWithoutAnEarlierLoadDoesNotWriteOverAnUnreadableFile)
{
    TempHome home;
    // The static default path is the file a store made without arguments saves to.
    const QString path = HistoryStore::defaultFileURL();
    TempHome::writeFile(path, "{ not json");
    HistoryStore store;
    // This store never loaded, yet the save must still find the unreadable file and keep it aside
    // before writing.
    EXPECT_EQ(save(store, {}), std::nullopt);
    expectSetAsideOnce(path, "{ not json");
    // An empty list is written in Qt's indented form as an opening bracket, a newline and a
    // closing bracket.
    EXPECT_EQ(TempHome::readFile(path), "[\n]\n");
}

TEST(HistoryStore, savingCreatesPrivateFoldersAndMakesAnExistingFilePrivate)
{
    TempHome home;
    // Two missing folder levels, both created by the save.
    const QString path = home.path() + u"/a/b/history.json"_s;
    HistoryStore store(path);
    EXPECT_EQ(save(store, {draftRecord(u"x"_s, 1)}), std::nullopt);
    EXPECT_EQ(TempHome::posixMode(home.path() + u"/a"_s), 0700);
    EXPECT_EQ(TempHome::posixMode(home.path() + u"/a/b"_s), 0700);
    EXPECT_EQ(TempHome::posixMode(path), 0600);

    // Group and others get read access, and the next save must take it away again.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    EXPECT_EQ(save(store, {}), std::nullopt);
    EXPECT_EQ(TempHome::posixMode(path), 0600);
}

TEST(HistoryStore, aFolderThatCannotBeCreatedFailsTheSave)
{
    TempHome home;
    // A regular file where the folder should be: not even root can write below it.
    TempHome::writeFile(home.path() + u"/blocked"_s, "file");
    HistoryStore store(home.path() + u"/blocked/history.json"_s);
    const std::optional<QString> error = save(store, {draftRecord(u"x"_s, 1)});
    ASSERT_TRUE(error.has_value());
    EXPECT_FALSE(error->isEmpty());
    // The failing save leaves the file that blocks the folder untouched.
    EXPECT_EQ(TempHome::readFile(home.path() + u"/blocked"_s), "file");
}
