/*
 * Exercises HistoryShell, which joins the review history list to the ReviewViewModel shown in the
 * workspace, by running whole reviews against a fake chat service. Each test builds its state and
 * shell with show(), then picks files, starts reviews, creates, selects, renames and deletes
 * entries, and searches. It then checks the in-memory history, the selected entry, the view
 * model's status and what HistoryStore finds in the history file. Reviews are held with
 * holdUntilInFlight so that the selection, deletions and retries can change while stage requests
 * are unanswered; release() lets them finish. The helpers that use shell need show() to have run
 * first.
 */
#include "workflow/HistoryShell.h"
#include "WorkflowTestSupport.h"
#include "documents/DocumentLoader.h"
#include "support/SampleRecords.h"
#include "support/ScanFixtures.h"
#include "support/StagePrompts.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <QSignalSpy>

using namespace Qt::StringLiterals;

namespace {

// Fixture whose state and shell are rebuilt by show(), so a test can choose the history it starts
// from and can call show() more than once.
class HistoryShellTest : public WorkflowTest
{
protected:
    // Left empty, unlike the view model fixture, which calls WorkflowTest::SetUp; here the state
    // comes from start(records) inside show().
    void SetUp() override {}

    // The history holds `records` (newest first) and has been read; the shell is shown.
    void show(const QList<HistoryRecord> &records = {})
    {
        // The old shell goes first because it holds pointers into the state that the next line
        // replaces.
        shell.reset();
        // Replaces the whole application state with one whose history holds the given records.
        state = start(records);
        // The history is read before the shell exists, so the shell starts with the entries
        // already in the controller.
        QCoro::waitFor(history().loadFromDisk());
        makeShell();
        // Picks the newest entry when nothing is selected, as the tests below expect; with an
        // empty history the selection stays empty.
        shell->bootstrapSelectionIfNeeded();
    }

    // The shell hears of the review's start and success by itself.
    void makeShell() { shell = std::make_unique<HistoryShell>(state.get(), &state->historyController()); }

    // Start Review in the wizard: the shell prepares the entry, then the view model submits.
    QCoro::Task<> startReview()
    {
        // The entry the review will be stored in must exist and be selected before the view model
        // submits, so preparation is awaited first.
        QCoro::Task<std::optional<QUuid>> preparing = shell->prepareForSubmission();
        co_await preparing;
        viewModel().submitReview();
    }
    // Starts the coroutine and returns without awaiting it; callers then wait on what the fake
    // service or the history shows.
    void pressStartReview() { startReview(); }

    void pick(const QUrl &url)
    {
        viewModel().selectFile(url);
        // The read runs asynchronously, so the helper waits until a loaded document is there
        // before the test goes on.
        ASSERT_TRUE(waitUntil([&] { return viewModel().loadedDocument().has_value(); }));
    }

    // A review held in the middle: its five stage requests are in flight, unanswered.
    void startHeldReview()
    {
        // A threshold far above the five concurrent stage requests, so none is answered until
        // release().
        fake.holdUntilInFlight(1000);
        pressStartReview();
        // Five is the number of stage requests a review has in flight at once; a sixth request
        // follows after release(), which makes the usual total of six.
        ASSERT_TRUE(waitUntil([&] { return fake.inFlight() == 5; }));
    }

    HistoryController &history() { return state->historyController(); }
    ReviewViewModel &viewModel() { return shell->reviewViewModel(); }

    // Linear search of the in-memory history; nullopt once the entry is deleted or was never
    // there.
    std::optional<HistoryRecord> record(const QUuid &id)
    {
        for (const HistoryRecord &r : history().records()) {
            if (r.id == id)
                return r;
        }
        return std::nullopt;
    }

    // Reads the history file with a separate HistoryStore, so the result shows what reached disk
    // rather than the controller's copy. A failed load gives an empty list.
    QList<HistoryRecord> stored()
    {
        HistoryStore store(historyPath());
        QCoro::Task<std::optional<QList<HistoryRecord>>> loading = store.load();
        return QCoro::waitFor(std::move(loading)).value_or(QList<HistoryRecord>());
    }

    std::unique_ptr<HistoryShell> shell;
};

// Titles in list order, newest first, for comparing lists compactly.
QStringList titles(const QList<HistoryRecord> &records)
{
    QStringList result;
    for (const HistoryRecord &record : records)
        result.append(record.title);
    return result;
}

} // namespace

// Starting with an empty history and no selection, a review creates exactly one entry. The entry
// is selected at once and is retitled from the file name without its extension, so "lease.pdf"
// gives "lease". It stays a draft until the stages are answered.
TEST_F(HistoryShellTest, wholeReviewWithNothingSelectedCompletesOneDraftTitledAfterTheFile)
{
    show();
    const QUrl lease = fixture(u"documents/text.pdf"_s, u"lease.pdf"_s);
    pick(lease);
    viewModel().setReviewPosition(u"乙方"_s);
    // Nothing is selected before the review, so the shell has to create the entry itself.
    EXPECT_EQ(shell->selectedRecordID(), std::nullopt);

    startHeldReview();
    ASSERT_EQ(history().records().size(), 1);
    const QUuid id = history().records().first().id;
    // The new draft becomes the selection as soon as the review is prepared.
    EXPECT_EQ(shell->selectedRecordID(), id);
    ASSERT_TRUE(waitUntil([&] { return record(id)->title == u"lease"_s; }));
    EXPECT_EQ(record(id)->status, HistoryRecord::Status::draft);

    fake.release();
    ASSERT_TRUE(waitUntil(
        [&] { return record(id)->status == HistoryRecord::Status::completed && !viewModel().selectedFileURL(); }));
    const HistoryRecord done = *record(id);
    EXPECT_EQ(history().records().size(), 1);
    EXPECT_EQ(done.title, u"lease"_s);
    // The stored contract text is what DocumentLoader reads from the same file.
    EXPECT_EQ(done.contractText, DocumentLoader().loadDocument(lease.toLocalFile()).text);
    ASSERT_EQ(done.reviewResult->conversations.sessions.size(), 1);
    // A completed review carries exactly one conversation session, with its default title.
    EXPECT_EQ(done.reviewResult->conversations.sessions.first().title, u"对话1"_s);
    EXPECT_EQ(done.reviewResult->documentName, u"lease.pdf"_s);

    // The workspace shows the stored entry.
    EXPECT_EQ(shell->selectedRecordID(), id);
    EXPECT_EQ(shell->activeRecord(), done);
    EXPECT_EQ(viewModel().status(), ReviewStatus::success(*done.reviewResult));
    EXPECT_EQ(viewModel().selectedFileName(), u"lease.pdf"_s);
    // Once the stored entry is shown, no loaded document remains; the workspace shows the entry's
    // result.
    EXPECT_EQ(viewModel().loadedDocument(), std::nullopt);
    // The file is written after the in-memory update, so the test waits for the two to match.
    EXPECT_TRUE(waitUntil([&] { return stored() == history().records(); }));
}

// Identifiers and times differ from review to review; everything else of an entry is compared.
QJsonValue withoutIdsAndTimes(const QJsonValue &value)
{
    // Arrays are rebuilt item by item, so ids inside nested lists are masked too.
    if (value.isArray()) {
        QJsonArray array;
        for (const QJsonValue &item : value.toArray())
            array.append(withoutIdsAndTimes(item));
        return array;
    }
    // Strings, numbers, booleans and nulls are kept as they are.
    if (!value.isObject())
        return value;
    QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        // Any key named "id" or ending in "At" is replaced by the same placeholder. For example,
        // {"id": …, "reviewedAt": …, "title": "lease"} keeps "title" and masks the other two;
        // other values are walked recursively.
        if (it.key() == u"id"_s || it.key().endsWith(u"At"_s))
            it.value() = u"·"_s;
        else
            it.value() = withoutIdsAndTimes(it.value());
    }
    return object;
}

// A review whose stage failed and was retried is stored exactly as one that never failed.
TEST_F(HistoryShellTest, aRetriedStageStoresTheSameEntryAsAnUninterruptedReview)
{
    show();
    const QUrl lease = fixture(u"documents/text.pdf"_s, u"lease.pdf"_s);
    int failuresLeft = 0;
    // Answers the legal stage with an HTTP 429 while failuresLeft is positive; every other request
    // gets a completion naming its stage number.
    fake.setHandler([&](const FakeChatService::Request &request) {
        const StagePrompts::Stage stage = StagePrompts::stageOf(request.lastUserContent());
        if (stage == StagePrompts::legal && failuresLeft > 0) {
            --failuresLeft;
            return FakeChatService::Response::json(429, R"({"error":{"message":"Rate limit reached"}})");
        }
        return FakeChatService::Response::completion(u"答案 %1"_s.arg(int(stage)));
    });
    // The first pass runs without failure; the second fails the legal stage once and retries it.
    for (const bool interrupted : {false, true}) {
        SCOPED_TRACE(interrupted ? "retried" : "uninterrupted");
        // A fresh draft is needed, because a completed entry that is selected is reused, and the
        // second review would otherwise overwrite the first.
        if (interrupted)
            QCoro::waitFor(shell->startNewReview());
        failuresLeft = interrupted ? 1 : 0;
        pick(lease);
        pressStartReview();
        if (interrupted) {
            ASSERT_TRUE(waitUntil([&] {
                return viewModel().stageProgress(ReviewPipeline::Stage::legalAudit).state ==
                       StageProgress::State::failed;
            }));
            // retryStage returns true only while that stage is in the failed state.
            ASSERT_TRUE(viewModel().retryStage(ReviewPipeline::Stage::legalAudit));
        }
        // records().first() is the newest entry, which is the one this pass's review writes into.
        ASSERT_TRUE(waitUntil([&] { return history().records().first().status == HistoryRecord::Status::completed; }));
    }
    // Six requests for the uninterrupted review, and six plus the one retried request for the
    // other, giving 13.
    EXPECT_EQ(fake.requestCount(), 6 + 7);
    ASSERT_TRUE(waitUntil([&] { return stored() == history().records(); }));

    QFile file(historyPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonArray entries = QJsonDocument::fromJson(file.readAll()).array();
    // Exactly two entries are stored, one per pass.
    ASSERT_EQ(entries.size(), 2);
    // With ids and times masked, the two entries must serialize to identical JSON, so a retry
    // leaves no trace in what is stored.
    EXPECT_EQ(QJsonDocument(withoutIdsAndTimes(entries[0]).toObject()).toJson(),
              QJsonDocument(withoutIdsAndTimes(entries[1]).toObject()).toJson());
}

// Each startNewReview adds a draft with the same default title at the top of the list and selects
// it, leaving the view model idle.
TEST_F(HistoryShellTest, newReviewTwiceGivesTwoDraftsWithTheSecondSelected)
{
    show({completedRecord(u"old.pdf"_s, 10)});
    QCoro::waitFor(shell->startNewReview());
    QCoro::waitFor(shell->startNewReview());
    const QList<HistoryRecord> &records = history().records();
    ASSERT_EQ(records.size(), 3);
    EXPECT_EQ(titles(records), (QStringList{u"新的审阅"_s, u"新的审阅"_s, u"old.pdf"_s}));
    EXPECT_EQ(shell->selectedRecordID(), records.first().id);
    EXPECT_EQ(shell->activeRecord()->id, records.first().id);
    EXPECT_EQ(viewModel().status(), ReviewStatus::idle());
}

// Starting a new entry while idle keeps the file that was already read, so the next review uses
// it.
TEST_F(HistoryShellTest, newReviewKeepsAFilePreparedWhileIdle)
{
    show();
    pick(file(u"lease.txt"_s, "租金"));
    QCoro::waitFor(shell->startNewReview());
    EXPECT_TRUE(viewModel().loadedDocument());
    EXPECT_EQ(viewModel().selectedFileName(), u"lease.txt"_s);
}

// With a finished review shown, the user clicks New Review and picks a file before the new entry
// has come back from the history store; or the history changes under the entry shown (a rename)
// after a file was picked. Either way the picked file stays: only choosing an entry shows it.
TEST_F(HistoryShellTest, aFilePickedWhileTheHistoryChangesStaysPicked)
{
    const HistoryRecord old = completedRecord(u"old.pdf"_s, 10);
    show({old});
    ASSERT_EQ(viewModel().status().kind(), ReviewStatus::Kind::success);
    // Not awaited yet: the file is picked while the new entry is still being created.
    QCoro::Task<> creating = shell->startNewReview();
    pick(file(u"lease.txt"_s, "租金"));
    QCoro::waitFor(std::move(creating));
    // The creation has finished and the new draft is now active, yet the file picked meanwhile is
    // still loaded.
    ASSERT_EQ(shell->activeRecord()->status, HistoryRecord::Status::draft);
    EXPECT_EQ(viewModel().selectedFileName(), u"lease.txt"_s);
    EXPECT_TRUE(viewModel().loadedDocument());

    // Selecting the completed entry shows its result, while the view model keeps the picked file.
    shell->setSelectedRecordID(old.id);
    ASSERT_EQ(viewModel().status().kind(), ReviewStatus::Kind::success);
    pick(file(u"other.txt"_s, "押金"));
    // A rename changes the history under the shown entry; only the title changes and the picked
    // file stays.
    QCoro::waitFor(history().updateTitle(old.id, u"旧合同"_s));
    EXPECT_EQ(viewModel().selectedFileName(), u"other.txt"_s);
    EXPECT_TRUE(viewModel().loadedDocument());
    EXPECT_EQ(shell->activeRecord()->title, u"旧合同"_s);
}

// The first read of an empty history, ending while a file is being read, must not clear that file.
TEST_F(HistoryShellTest, aFilePickedBeforeTheEmptyHistoryIsReadStillLoads)
{
    show();
    viewModel().selectFile(file(u"lease.txt"_s, "租金"));
    // The history's first read ends while the file is being read: an empty list arrives.
    QCoro::waitFor(history().loadFromDisk());
    ASSERT_TRUE(waitUntil([&] { return viewModel().loadedDocument().has_value(); }));
    EXPECT_EQ(viewModel().selectedFileName(), u"lease.txt"_s);
}

// A completed entry selected at start is reused for the next review. It keeps its own title while
// the review runs and takes the file's stem once the review succeeds.
TEST_F(HistoryShellTest, completedEntrySelectedAtStartIsReusedAndKeepsItsTitleUntilSuccess)
{
    HistoryRecord old = completedRecord(u"old.pdf"_s, 10);
    old.title = u"Old contract"_s;
    show({old});
    ASSERT_EQ(shell->selectedRecordID(), old.id);
    ASSERT_EQ(viewModel().status(), ReviewStatus::success(*old.reviewResult));

    pick(file(u"lease.txt"_s, "第一条 租金。"));
    startHeldReview();
    // Gives a wrongly created entry or an early retitle time to appear before the checks below.
    QTest::qWait(50);
    EXPECT_EQ(history().records().size(), 1);
    EXPECT_EQ(record(old.id)->title, u"Old contract"_s);

    fake.release();
    // The entry counts as rewritten once its result names the newly reviewed file.
    ASSERT_TRUE(waitUntil([&] { return record(old.id)->reviewResult->documentName == u"lease.txt"_s; }));
    const HistoryRecord reused = *record(old.id);
    EXPECT_EQ(reused.title, u"lease"_s);
    EXPECT_EQ(reused.contractText, u"第一条 租金。"_s);
    ASSERT_EQ(reused.reviewResult->conversations.sessions.size(), 1);
    // The reused entry's conversation is reset to a single empty session.
    EXPECT_TRUE(reused.reviewResult->conversations.sessions.first().messages.isEmpty());
}

// A running review keeps writing to the draft it started in, even after the user selects another
// entry.
TEST_F(HistoryShellTest, reviewIsStoredInItsOwnEntryWhileTheUserReadsAnother)
{
    const HistoryRecord old = completedRecord(u"old.pdf"_s, 10);
    show({old});
    QCoro::waitFor(shell->startNewReview());
    const QUuid draft = *shell->selectedRecordID();
    pick(file(u"lease.txt"_s, "第一条 租金。"));
    startHeldReview();
    ASSERT_TRUE(waitUntil([&] { return record(draft)->title == u"lease"_s; }));

    // The user clicks the older review to read it while the new one runs.
    shell->setSelectedRecordID(old.id);
    EXPECT_EQ(shell->activeRecord(), old);
    // The view model still reports the running review as loading while the older entry is active.
    EXPECT_TRUE(viewModel().status().isLoading());

    fake.release();
    ASSERT_TRUE(waitUntil([&] { return record(draft)->status == HistoryRecord::Status::completed; }));
    // The entry being read is left exactly as it was.
    EXPECT_EQ(record(old.id), old);
    EXPECT_EQ(record(draft)->reviewResult->documentName, u"lease.txt"_s);
    EXPECT_EQ(record(draft)->contractText, u"第一条 租金。"_s);
    // The completed draft stays at the top of the list.
    EXPECT_EQ(history().records().first().id, draft);

    // The workspace shows what the user selected.
    EXPECT_EQ(shell->selectedRecordID(), old.id);
    // Once the review ends, the workspace shows the selected older entry's result, not the new
    // one.
    EXPECT_EQ(viewModel().status(), ReviewStatus::success(*old.reviewResult));
    EXPECT_TRUE(waitUntil([&] { return stored() == history().records(); }));
}

// Deleting the selected entry selects the newest one that remains. Deleting the last entry leaves
// no selection, an idle status, no file name and an empty file.
TEST_F(HistoryShellTest, deletingTheSelectedEntryMovesToTheNewestRemainingOne)
{
    const HistoryRecord older = completedRecord(u"older.pdf"_s, 10);
    const HistoryRecord newer = completedRecord(u"newer.pdf"_s, 20);
    show({newer, older});
    ASSERT_EQ(shell->selectedRecordID(), newer.id);

    QCoro::waitFor(shell->deleteRecord(newer.id));
    EXPECT_EQ(shell->selectedRecordID(), older.id);
    EXPECT_EQ(shell->activeRecord(), older);
    EXPECT_EQ(viewModel().status(), ReviewStatus::success(*older.reviewResult));

    QCoro::waitFor(shell->deleteRecord(older.id));
    EXPECT_EQ(shell->selectedRecordID(), std::nullopt);
    EXPECT_EQ(shell->activeRecord(), std::nullopt);
    EXPECT_EQ(viewModel().status(), ReviewStatus::idle());
    EXPECT_EQ(viewModel().selectedFileName(), std::nullopt);
    EXPECT_TRUE(stored().isEmpty());
}

// Deleting the draft of a running review removes it at once. The result then has nowhere to go and
// is dropped: the shell moves to the remaining entry, or with none left the view model goes idle.
TEST_F(HistoryShellTest, deletingTheEntryOfARunningReviewStoresItsResultNowhere)
{
    // Runs once with an older entry left after the deletion, and once with none.
    for (const bool otherEntry : {true, false}) {
        SCOPED_TRACE(otherEntry ? "another entry remains" : "no entry remains");
        const HistoryRecord old = completedRecord(u"old.pdf"_s, 10);
        show(otherEntry ? QList<HistoryRecord>{old} : QList<HistoryRecord>{});
        QCoro::waitFor(shell->startNewReview());
        const QUuid draft = *shell->selectedRecordID();
        pick(file(u"lease.txt"_s, "租金"));
        startHeldReview();

        QCoro::waitFor(shell->deleteRecord(draft));
        // The selection stays on the deleted id while the review it belongs to is still loading.
        EXPECT_EQ(shell->selectedRecordID(), draft);
        EXPECT_TRUE(viewModel().status().isLoading());
        EXPECT_FALSE(record(draft));

        fake.release();
        ASSERT_TRUE(waitUntil([&] { return !viewModel().status().isLoading(); }));
        ASSERT_TRUE(waitUntil([&] {
            // What follows the end of the review depends on whether another entry exists to
            // select.
            return otherEntry ? shell->selectedRecordID() == old.id : viewModel().status() == ReviewStatus::idle();
        }));
        if (otherEntry) {
            EXPECT_EQ(history().records(), QList<HistoryRecord>{old});
            EXPECT_EQ(viewModel().status(), ReviewStatus::success(*old.reviewResult));
        } else {
            EXPECT_TRUE(history().records().isEmpty());
        }
        // Clears the hold so the next pass starts with requests answered immediately.
        fake.holdUntilInFlight(0);
    }
}

// Matching ignores case, keeps list order and uses the search text untrimmed. "Lease" matches the
// first two titles, " " matches only the titles that contain a space, and an empty text shows
// everything.
TEST_F(HistoryShellTest, searchIgnoresCaseKeepsOrderAndIsNotTrimmed)
{
    QList<HistoryRecord> records = {draftRecord(u"lease"_s, 40), draftRecord(u"LEASE contract"_s, 30),
                                    draftRecord(u"Other"_s, 20), draftRecord(u"租赁 合同"_s, 10)};
    show(records);
    // Each of the three searches changes the filtered list, so three signals are expected.
    QSignalSpy changes(shell.get(), &HistoryShell::filteredRecordsChanged);

    shell->setSearchText(u"Lease"_s);
    EXPECT_EQ(titles(shell->filteredRecords()), (QStringList{u"lease"_s, u"LEASE contract"_s}));
    shell->setSearchText(u" "_s);
    EXPECT_EQ(titles(shell->filteredRecords()), (QStringList{u"LEASE contract"_s, u"租赁 合同"_s}));
    shell->setSearchText(QString());
    EXPECT_EQ(titles(shell->filteredRecords()), titles(records));
    EXPECT_EQ(changes.count(), 3);

    // Under a Turkish locale the dotted capital İ is the capital of i.
    const QList<HistoryRecord> turkish = {draftRecord(u"İstanbul kira"_s, 1)};
    // filterRecords takes the locale used for case folding; under Turkish, "İstanbul" folds to
    // match "istanbul".
    EXPECT_EQ(HistoryShell::filterRecords(turkish, u"istanbul"_s, QLocale(QLocale::Turkish)).size(), 1);
}

// The newest entry is selected whether the history is read before the shell is made or afterwards.
TEST_F(HistoryShellTest, historyReadBeforeOrAfterTheShellIsShownSelectsTheNewestEntry)
{
    const HistoryRecord older = completedRecord(u"older.pdf"_s, 10);
    const HistoryRecord newer = completedRecord(u"newer.pdf"_s, 20);
    show({newer, older});
    EXPECT_EQ(shell->selectedRecordID(), newer.id);
    EXPECT_EQ(viewModel().status(), ReviewStatus::success(*newer.reviewResult));
    EXPECT_EQ(viewModel().selectedFileName(), u"newer.pdf"_s);

    // Shown with an empty list; the entries arrive when the history is read.
    show();
    EXPECT_EQ(shell->selectedRecordID(), std::nullopt);
    HistoryStore store(historyPath());
    // Writes the two entries straight to the history file; save returns nullopt on success and an
    // error text otherwise.
    QCoro::Task<std::optional<QString>> saving = store.save({newer, older});
    ASSERT_EQ(QCoro::waitFor(std::move(saving)), std::nullopt);
    // The second read brings in entries the shell has not seen, and the shell then selects the
    // newest of them.
    QCoro::waitFor(history().loadFromDisk());
    EXPECT_EQ(shell->selectedRecordID(), newer.id);
    EXPECT_EQ(viewModel().status(), ReviewStatus::success(*newer.reviewResult));
}

// What was reviewed stays with the result: the stance and the requirements as they were sent, the
// file the contract was read from, and that its text was recognised from a scan. The entry keeps
// them, so an entry read again from the history is the review as it was made: the chat and the
// flowchart's repair are given the recognised text with the recognition note, as the review's
// prompts were. A review of a file with a text layer is given its text alone.
TEST_F(HistoryShellTest, whatWasReviewedStaysWithTheResultAndTheHistory)
{
    show();
    // A PDF with no text layer, written under the test's home directory, so the view model offers
    // text recognition.
    const QString scanPath = home.path() + u"/files/scan.pdf"_s;
    QDir().mkpath(QFileInfo(scanPath).path());
    ASSERT_TRUE(writeContractPdf(scanPath, {FixturePage{englishContractPage()}}));
    viewModel().selectFile(QUrl::fromLocalFile(scanPath));
    // Recognition is offered rather than started, so the test accepts it explicitly.
    ASSERT_TRUE(waitUntil([&] { return viewModel().recognition().state() == DocumentRecognition::State::offered; }));
    viewModel().recogniseText();
    ASSERT_TRUE(waitUntil([&] { return viewModel().loadedDocument().has_value(); }));
    const QString recognised = viewModel().loadedDocument()->text;
    // Surrounding spaces are sent and stored trimmed, as the result check below shows.
    viewModel().setReviewPosition(u"  乙方（供应商）  "_s);
    viewModel().setAdditionalRequest(u"关注违约金"_s);
    // Every stage gets the same short answer; only what is kept with the result matters here.
    fake.setHandler([](const FakeChatService::Request &) { return FakeChatService::Response::completion(u"ok"_s); });
    pressStartReview();
    ASSERT_TRUE(waitUntil([&] { return viewModel().status().kind() == ReviewStatus::Kind::success; }));
    const ReviewResult result = *viewModel().status().result();

    EXPECT_EQ(result.reviewPosition, u"乙方（供应商）"_s);
    EXPECT_EQ(result.additionalRequest, u"关注违约金"_s);
    EXPECT_EQ(result.textRecognised, true);
    const QFileInfo scan(scanPath);
    // The source file is recorded by path, size and modification time as read from disk.
    EXPECT_EQ(result.sourceFile, (SourceFile{scanPath, scan.size(), Timestamp::fromDateTime(scan.lastModified())}));
    EXPECT_EQ(viewModel().resultContractText(), recognised);
    const QString forModel = viewModel().resultContractForModel();
    // The text given to the model starts with the recognition note and ends with the recognised
    // text after a blank line.
    EXPECT_TRUE(forModel.startsWith(u"（说明：以下合同文本由本机文字识别（OCR）"_s)) << forModel.toStdString();
    EXPECT_TRUE(forModel.endsWith(u"\n\n"_s + recognised));

    // Stored as made; read again from the file and shown from the history, the same review.
    ASSERT_TRUE(waitUntil(
        [&] { return shell->activeRecord() && shell->activeRecord()->status == HistoryRecord::Status::completed; }));
    const QUuid entry = shell->activeRecord()->id;
    EXPECT_EQ(shell->activeRecord()->reviewResult, result);
    EXPECT_EQ(shell->activeRecord()->contractText, recognised);
    // A new entry, followed by a fresh read of the file, makes sure the earlier entry is shown
    // from disk.
    QCoro::waitFor(shell->startNewReview());
    QCoro::waitFor(history().loadFromDisk());
    shell->setSelectedRecordID(entry);
    ASSERT_NE(viewModel().status().result(), nullptr);
    EXPECT_EQ(*viewModel().status().result(), result);
    EXPECT_EQ(viewModel().resultContractText(), recognised);
    EXPECT_EQ(viewModel().resultContractForModel(), forModel);

    QCoro::waitFor(shell->startNewReview());
    pick(fixture(u"documents/text.pdf"_s, u"lease.pdf"_s));
    pressStartReview();
    ASSERT_TRUE(waitUntil([&] {
        // Requires a different result id, so the earlier success does not end the wait at once.
        return viewModel().status().kind() == ReviewStatus::Kind::success &&
               viewModel().status().result()->id != result.id;
    }));
    EXPECT_EQ(viewModel().status().result()->textRecognised, false);
    // Without recognition, the text given to the model is the contract text alone.
    EXPECT_EQ(viewModel().resultContractForModel(), viewModel().resultContractText());
}
