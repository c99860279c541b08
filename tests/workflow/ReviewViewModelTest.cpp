/*
 * Tests ReviewViewModel on its own, bound to the WorkflowTest application state and its fake chat
 * service. It covers reading a picked file off the UI thread, read failures, a submit made before
 * the read ends, and cancellation by picking another file or by showing a history entry. It also
 * covers how the stance, requirement templates and free request are combined, playbooks, a failed
 * stage waiting for a retry or a stop, and the order of the statuses that screens see. The
 * fixture's view model is bound in SetUp; tests that need no state or a separate lifetime make
 * their own view model.
 */
#include "workflow/ReviewViewModel.h"
#include "WorkflowTestSupport.h"
#include "support/SampleRecords.h"

#include <QSignalSpy>

using namespace Qt::StringLiterals;
using Response = FakeChatService::Response;

namespace {

// Fixture holding one view model bound to the base fixture's state, with the fake service
// answering at once unless holdAnswers() is called.
class ReviewViewModelTest : public WorkflowTest
{
public:
    void SetUp() override
    {
        WorkflowTest::SetUp();
        // Binds after the base setup, which creates state.
        viewModel.setAppState(state.get());
    }

    // Writes a text file with a fixed two-line contract under the given name, so several files can
    // be picked in one test.
    QUrl contract(const QString &name = u"lease.txt"_s)
    {
        return file(name, "第一条 租金每月一万元。\nArticle 2. Rent.");
    }

    // Picks the file and waits until it has been read (or could not be).
    void pick(const QUrl &url)
    {
        viewModel.selectFile(url);
        // Waits for the read to end, whether it succeeded or failed.
        ASSERT_TRUE(waitUntil([&] { return !viewModel.isPreparingDocument(); }));
    }

    // Every request is held unanswered until the test lets them go.
    void holdAnswers() { fake.holdUntilInFlight(1000); }
    bool waitForStages()
    {
        // Five stage requests are in flight at once during a review.
        return waitUntil([&] { return fake.inFlight() == 5; });
    }

    ReviewViewModel viewModel;
};

ReviewStatus::Kind kindOf(const ReviewViewModel &viewModel)
{
    return viewModel.status().kind();
}

} // namespace

// A new view model is idle and empty, and its stance is the default text of the current language.
TEST_F(ReviewViewModelTest, startsEmptyWithTheDefaultStanceOfTheLanguageInForce)
{
    EXPECT_EQ(viewModel.status(), ReviewStatus::idle());
    EXPECT_EQ(viewModel.selectedFileURL(), std::nullopt);
    EXPECT_EQ(viewModel.selectedFileName(), std::nullopt);
    EXPECT_EQ(viewModel.lastRunAt(), std::nullopt);
    EXPECT_EQ(viewModel.loadedDocument(), std::nullopt);
    EXPECT_FALSE(viewModel.isPreparingDocument());
    EXPECT_EQ(viewModel.preparationError(), std::nullopt);
    EXPECT_EQ(viewModel.reviewPosition(), u"公平立场（可编辑）"_s);
    EXPECT_TRUE(viewModel.additionalRequest().isEmpty());
    EXPECT_TRUE(viewModel.selectedTemplateIDs().isEmpty());
    EXPECT_FALSE(viewModel.pendingSubmissionAfterPreparation());

    L::current = AppLanguage::english;
    // A view model created after the language changes gets that language's default stance.
    EXPECT_EQ(ReviewViewModel().reviewPosition(), u"Neutral/fair stance (editable)"_s);
}

TEST_F(ReviewViewModelTest, pickedFileIsReadWithoutHoldingUpTheCaller)
{
    const QUrl url = contract();
    viewModel.selectFile(url);
    // Still reading when selectFile returns: the read runs off the UI thread.
    EXPECT_TRUE(viewModel.isPreparingDocument());
    EXPECT_EQ(viewModel.loadedDocument(), std::nullopt);
    EXPECT_EQ(viewModel.selectedFileURL(), url);
    EXPECT_EQ(viewModel.selectedFileName(), u"lease.txt"_s);

    ASSERT_TRUE(waitUntil([&] { return !viewModel.isPreparingDocument(); }));
    ASSERT_TRUE(viewModel.loadedDocument());
    EXPECT_EQ(viewModel.loadedDocument()->text, u"第一条 租金每月一万元。\nArticle 2. Rent."_s);
    EXPECT_EQ(viewModel.loadedDocument()->kind, DocumentKind::plainText);
    EXPECT_EQ(viewModel.preparationError(), std::nullopt);
    EXPECT_EQ(viewModel.status(), ReviewStatus::idle());
}

// Each failed read leaves its reason in preparationError while the status stays idle. A damaged
// PDF is reported as an unsupported type, and a view model with no state reports a service error.
TEST_F(ReviewViewModelTest, fileThatCannotBeReadLeavesItsReason)
{
    struct Case {
        const char *name;
        QString fileName;
        QByteArray bytes;
        bool withState;
        ReviewError expected;
    };
    const QList<Case> cases = {
        {"unsupported extension", u"notes.md"_s, "# notes", true, ReviewError::unsupportedFileType(u"md"_s)},
        {"blank text", u"blank.txt"_s, "  \n\n \t", true, ReviewError::emptyDocument()},
        {"damaged pdf", u"broken.pdf"_s, "%PDF-1.4 not really", true, ReviewError::unsupportedFileType(u"pdf"_s)},
        {"no application state", u"lease.txt"_s, "text", false, ReviewError::serviceError(u"内部状态未准备就绪。"_s)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh view model per case, so no earlier error or document carries over.
        ReviewViewModel fresh;
        if (c.withState)
            fresh.setAppState(state.get());
        fresh.selectFile(file(c.fileName, c.bytes));
        ASSERT_TRUE(waitUntil([&] { return !fresh.isPreparingDocument(); }));
        EXPECT_EQ(fresh.preparationError(), c.expected);
        EXPECT_EQ(fresh.loadedDocument(), std::nullopt);
        EXPECT_EQ(fresh.status(), ReviewStatus::idle());
    }
}

// A submit made during the read is remembered and starts the review once the document is ready,
// using the usual six requests.
TEST_F(ReviewViewModelTest, submitBeforeTheFileIsReadStartsByItselfWhenReady)
{
    viewModel.selectFile(contract());
    viewModel.submitReview();
    EXPECT_TRUE(viewModel.pendingSubmissionAfterPreparation());
    EXPECT_EQ(viewModel.status(), ReviewStatus::idle());

    ASSERT_TRUE(waitUntil([&] { return kindOf(viewModel) == ReviewStatus::Kind::success; }));
    EXPECT_FALSE(viewModel.pendingSubmissionAfterPreparation());
    EXPECT_EQ(fake.requestCount(), 6);
    EXPECT_EQ(viewModel.status().result()->documentName, u"lease.txt"_s);
    // lastRunAt takes the reviewedAt time of the latest result.
    EXPECT_EQ(viewModel.lastRunAt(), viewModel.status().result()->reviewedAt);
}

TEST_F(ReviewViewModelTest, submitBeforeAFailedReadStartsNothing)
{
    viewModel.selectFile(file(u"blank.txt"_s, "   "));
    viewModel.submitReview();
    ASSERT_TRUE(waitUntil([&] { return !viewModel.isPreparingDocument(); }));
    EXPECT_EQ(viewModel.preparationError(), ReviewError::emptyDocument());
    // A failed read clears the pending submit rather than keeping it for later.
    EXPECT_FALSE(viewModel.pendingSubmissionAfterPreparation());
    // Gives a wrongly started review time to send requests before checking that none was sent.
    QTest::qWait(50);
    EXPECT_EQ(viewModel.status(), ReviewStatus::idle());
    EXPECT_EQ(fake.requestCount(), 0);

    // Submitting again does nothing either: the user has to pick another file.
    viewModel.submitReview();
    EXPECT_EQ(viewModel.status(), ReviewStatus::idle());
    EXPECT_FALSE(viewModel.pendingSubmissionAfterPreparation());
}

TEST_F(ReviewViewModelTest, submitWithNoFileDoesNothing)
{
    viewModel.submitReview();
    EXPECT_EQ(viewModel.status(), ReviewStatus::idle());
    EXPECT_FALSE(viewModel.pendingSubmissionAfterPreparation());
    EXPECT_FALSE(viewModel.isPreparingDocument());
}

// A submit while a review runs is ignored: no status signal and no request beyond the five in
// flight.
TEST_F(ReviewViewModelTest, secondSubmitWhileAReviewRunsDoesNothing)
{
    holdAnswers();
    pick(contract());
    viewModel.submitReview();
    EXPECT_EQ(viewModel.status(), ReviewStatus::loading(u"lease.txt"_s));
    ASSERT_TRUE(waitForStages());

    QSignalSpy statusChanges(&viewModel, &ReviewViewModel::statusChanged);
    viewModel.submitReview();
    QTest::qWait(50);
    EXPECT_EQ(fake.requestCount(), 5);
    EXPECT_EQ(statusChanges.count(), 0);

    fake.release();
    ASSERT_TRUE(waitUntil([&] { return kindOf(viewModel) == ReviewStatus::Kind::success; }));
    // The ignored submit added nothing, so the review ends with its usual six requests.
    EXPECT_EQ(fake.requestCount(), 6);
}

// Picking another file during a review sets the status to idle at once, with one signal. It aborts
// the requests in flight, and the review's late end changes nothing.
TEST_F(ReviewViewModelTest, pickingAnotherFileDuringAReviewCancelsItWithoutALateWrite)
{
    holdAnswers();
    pick(contract());
    viewModel.submitReview();
    ASSERT_TRUE(waitForStages());

    QSignalSpy statusChanges(&viewModel, &ReviewViewModel::statusChanged);
    const QUrl other = contract(u"other.txt"_s);
    viewModel.selectFile(other);
    EXPECT_EQ(viewModel.status(), ReviewStatus::idle());
    EXPECT_EQ(statusChanges.count(), 1);

    // The stage requests are aborted, and the review's end changes nothing.
    ASSERT_TRUE(waitUntil([&] { return fake.inFlight() == 0 && !viewModel.isPreparingDocument(); }));
    fake.release();
    QTest::qWait(100);
    EXPECT_EQ(viewModel.status(), ReviewStatus::idle());
    EXPECT_EQ(statusChanges.count(), 1);
    EXPECT_EQ(viewModel.selectedFileURL(), other);
    EXPECT_EQ(viewModel.preparationError(), std::nullopt);
    EXPECT_TRUE(viewModel.loadedDocument());
    // Only the five aborted requests were ever sent; the sixth never followed.
    EXPECT_EQ(fake.requestCount(), 5);
}

// Selected templates are joined in stored order, not in the order chosen, and blank template
// contents and unknown ids are dropped. The trimmed free request follows after a blank line; for
// example b's "x" and "\n y  " give "x\n\ny".
TEST_F(ReviewViewModelTest, combinedRequestKeepsTheStoredTemplateOrderAndDropsBlankPieces)
{
    const RequirementTemplate a{QUuid::createUuid(), u"A"_s, u"a"_s, std::nullopt};
    const RequirementTemplate b{QUuid::createUuid(), u"B"_s, u"x"_s, std::nullopt};
    const RequirementTemplate c{QUuid::createUuid(), u"C"_s, u"  "_s, std::nullopt};
    state->setTemplates({a, b, c});

    EXPECT_EQ(viewModel.combinedAdditionalRequest(), QString());

    // c is chosen before b, yet b still comes first because it is earlier in the stored list.
    viewModel.setTemplateSelected(c.id, true);
    viewModel.setTemplateSelected(b.id, true);
    viewModel.setTemplateSelected(QUuid::createUuid(), true); // a template deleted since
    viewModel.setAdditionalRequest(u"\n y  "_s);
    EXPECT_EQ(viewModel.combinedAdditionalRequest(), u"x\n\ny"_s);

    // A blank free request adds nothing, so only the template text remains.
    viewModel.setAdditionalRequest(u"  "_s);
    EXPECT_EQ(viewModel.combinedAdditionalRequest(), u"x"_s);

    // Without application state no templates can be looked up, so only the trimmed free request is
    // left.
    viewModel.setAppState(nullptr);
    viewModel.setAdditionalRequest(u" free "_s);
    EXPECT_EQ(viewModel.combinedAdditionalRequest(), u"free"_s);
}

// A blank stance is replaced by the default of the language in force when the review is sent, not
// when the view model was made.
TEST_F(ReviewViewModelTest, blankStanceSendsTheDefaultOfTheLanguageInForceWithTheCombinedRequest)
{
    const RequirementTemplate b{QUuid::createUuid(), u"B"_s, u" x "_s, std::nullopt};
    state->setTemplates({b});
    viewModel.setTemplateSelected(b.id, true);
    viewModel.setAdditionalRequest(u"y"_s);
    viewModel.setReviewPosition(u" \n "_s);
    // The language changed after the view model was made: the default follows it.
    Settings settings = state->settings();
    settings.language = AppLanguage::english;
    state->setSettings(settings);
    L::current = AppLanguage::english;
    EXPECT_EQ(viewModel.sanitizedReviewPosition(), u"Neutral/fair stance (editable)"_s);

    pick(contract());
    viewModel.submitReview();
    ASSERT_TRUE(waitUntil([&] { return kindOf(viewModel) == ReviewStatus::Kind::success; }));

    const QString text = viewModel.loadedDocument()->text;
    // The expected prompt is built with the same prompt builder, from the document text, the
    // default stance and the combined request.
    const QString expected = state->reviewService().prompts().foundationAudit(text, u"Neutral/fair stance (editable)"_s,
                                                                              u"x\n\ny"_s, AppLanguage::english);
    bool sent = false;
    for (const FakeChatService::Request &request : fake.requests())
        sent = sent || request.lastUserContent() == expected;
    EXPECT_TRUE(sent);
}

// None chosen by default: six requests. A chosen playbook is taken as it is at the start (a later
// edit belongs to the next review) and kept with the result; one deleted meanwhile chooses none.
TEST_F(ReviewViewModelTest, aChosenPlaybookIsCheckedAndKeptWithTheResult)
{
    EXPECT_EQ(viewModel.selectedPlaybookID(), std::nullopt);
    ASSERT_FALSE(state->playbooks().isEmpty());
    const Playbook chosen = state->playbooks().first();
    QSignalSpy changed(&viewModel, &ReviewViewModel::selectedPlaybookIDChanged);
    viewModel.setSelectedPlaybookID(chosen.id);
    // Setting the same id again emits no second change.
    viewModel.setSelectedPlaybookID(chosen.id);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(viewModel.selectedPlaybook(), chosen);

    pick(contract());
    viewModel.submitReview();
    ASSERT_TRUE(waitUntil([&] { return kindOf(viewModel) == ReviewStatus::Kind::success; }));
    // A chosen playbook adds one check request to the usual six.
    EXPECT_EQ(fake.requestCount(), 7);
    EXPECT_EQ(viewModel.status().result()->playbook, chosen);
    EXPECT_TRUE(viewModel.status().result()->outputs.playbookCheck.has_value());

    // Removing every playbook makes the kept id resolve to none, so the next review sends the
    // usual six requests.
    state->setPlaybooks({});
    EXPECT_EQ(viewModel.selectedPlaybook(), std::nullopt);
    pick(contract());
    viewModel.submitReview();
    ASSERT_TRUE(waitUntil([&] { return kindOf(viewModel) == ReviewStatus::Kind::success; }));
    EXPECT_EQ(fake.requestCount(), 7 + 6);
    EXPECT_FALSE(viewModel.status().result()->playbook);
}

// A cancelled file chooser leaves the status alone; any other chooser error is shown as a service
// failure with its message.
TEST_F(ReviewViewModelTest, fileChooserFailureShowsUnlessTheUserCancelled)
{
    viewModel.handleImporterFailure(ImporterFailure::cancelled());
    EXPECT_EQ(viewModel.status(), ReviewStatus::idle());

    viewModel.handleImporterFailure(ImporterFailure::error(u"The folder is not readable."_s));
    EXPECT_EQ(viewModel.status(), ReviewStatus::failure(ReviewError::serviceError(u"The folder is not readable."_s)));
}

// Showing a completed entry replaces a picked file, even one still being read. A draft entry then
// clears the status, file name and last run time, while the stance typed by the user stays.
TEST_F(ReviewViewModelTest, shownHistoryEntryReplacesThePickedFile)
{
    viewModel.setReviewPosition(u"乙方"_s);
    viewModel.selectFile(contract());
    const HistoryRecord completed = completedRecord(u"lease.pdf"_s, 100);
    viewModel.displayHistoryRecord(completed);
    EXPECT_EQ(viewModel.status(), ReviewStatus::success(*completed.reviewResult));
    EXPECT_EQ(viewModel.selectedFileName(), u"lease.pdf"_s);
    EXPECT_EQ(viewModel.lastRunAt(), completed.reviewResult->reviewedAt);
    EXPECT_EQ(viewModel.selectedFileURL(), std::nullopt);
    EXPECT_FALSE(viewModel.isPreparingDocument());

    // The cancelled read of the picked file leaves no trace.
    QTest::qWait(100);
    EXPECT_EQ(viewModel.loadedDocument(), std::nullopt);

    viewModel.displayHistoryRecord(draftRecord(u"新的审阅"_s, 200));
    EXPECT_EQ(viewModel.status(), ReviewStatus::idle());
    EXPECT_EQ(viewModel.selectedFileName(), std::nullopt);
    EXPECT_EQ(viewModel.lastRunAt(), std::nullopt);
    EXPECT_EQ(viewModel.reviewPosition(), u"乙方"_s);
}

// Each row: how the status got where it starts, what the user does, and the statuses the
// screens then see, in order, once everything has settled.
TEST_F(ReviewViewModelTest, statusTransitions)
{
    using Kind = ReviewStatus::Kind;
    struct Row {
        const char *name;
        std::function<void(ReviewViewModelTest &)> before;
        std::function<void(ReviewViewModelTest &)> action;
        QList<Kind> seen;
        std::optional<ReviewError> error;
    };
    const auto reviewed = [](ReviewViewModelTest &t) {
        t.pick(t.contract());
        t.viewModel.submitReview();
        ASSERT_TRUE(t.waitUntil([&] { return kindOf(t.viewModel) == Kind::success; }));
    };
    const auto failed = [](ReviewViewModelTest &t) {
        t.viewModel.handleImporterFailure(ImporterFailure::error(u"x"_s));
    };
    const auto submitPicked = [](ReviewViewModelTest &t) {
        t.pick(t.contract());
        t.viewModel.submitReview();
    };
    // A status already showing failure goes back to idle when a file is picked, so a retry is seen
    // as idle, loading, success. A missing state fails at once, with no loading step.
    const QList<Row> rows = {
        {"review succeeds", {}, submitPicked, {Kind::loading, Kind::success}, {}},
        {"the service refuses the key",
         [](ReviewViewModelTest &t) {
             t.fake.setHandler([](const FakeChatService::Request &) { return Response::json(401, {}); });
         },
         submitPicked,
         {Kind::loading, Kind::failure},
         {}},
        {"blank key",
         [](ReviewViewModelTest &t) { t.state->setCredentials({u"  "_s}); },
         submitPicked,
         {Kind::loading, Kind::failure},
         ReviewError::missingAPIKey()},
        {"no application state when submitting",
         {},
         [](ReviewViewModelTest &t) {
             t.pick(t.contract());
             t.viewModel.setAppState(nullptr);
             t.viewModel.submitReview();
         },
         {Kind::failure},
         ReviewError::serviceError(u"内部状态未准备就绪。"_s)},
        {"retry after a failure", failed, submitPicked, {Kind::idle, Kind::loading, Kind::success}, {}},
        {"new file after success", reviewed, [](ReviewViewModelTest &t) { t.pick(t.contract()); }, {Kind::idle}, {}},
        {"reset after failure", failed, [](ReviewViewModelTest &t) { t.viewModel.reset(); }, {Kind::idle}, {}},
        {"completed entry during a review",
         [](ReviewViewModelTest &t) {
             t.holdAnswers();
             t.pick(t.contract());
             t.viewModel.submitReview();
             ASSERT_TRUE(t.waitForStages());
         },
         [](ReviewViewModelTest &t) {
             t.viewModel.displayHistoryRecord(completedRecord(u"old.pdf"_s, 1));
             // Showing the entry aborts the held requests; only after they are gone are the
             // answers let go, so they can change nothing.
             ASSERT_TRUE(t.waitUntil([&] { return t.fake.inFlight() == 0; }));
             t.fake.release();
         },
         {Kind::success},
         {}},
        {"draft entry after success",
         reviewed,
         [](ReviewViewModelTest &t) { t.viewModel.displayHistoryRecord(draftRecord(u"d"_s, 1)); },
         {Kind::idle},
         {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts from the same baseline: immediate answers, a reset view model, a valid
        // key, the state bound and no hold.
        fake.setHandler([](const FakeChatService::Request &) { return Response::completion(u"ok"_s); });
        ReviewViewModelTest &t = *this;
        t.viewModel.reset();
        t.state->setCredentials({u"sk-workflow"_s});
        t.viewModel.setAppState(state.get());
        t.fake.holdUntilInFlight(0);
        if (row.before)
            row.before(t);
        QList<Kind> seen;
        const QMetaObject::Connection watching =
            QObject::connect(&viewModel, &ReviewViewModel::statusChanged, [&] { seen.append(kindOf(viewModel)); });
        row.action(t);
        // Waits until no review or read is running, then a little longer so late signals are also
        // recorded.
        waitUntil([&] { return !viewModel.status().isLoading() && !viewModel.isPreparingDocument(); });
        QTest::qWait(50);
        // Disconnected before the next row, whose setup would otherwise add to this row's list.
        QObject::disconnect(watching);
        EXPECT_EQ(seen, row.seen);
        if (row.error) {
            ASSERT_TRUE(viewModel.status().error());
            EXPECT_EQ(*viewModel.status().error(), *row.error);
        }
    }
}

// A stage that fails keeps the review running with the others' answers; retrying it sends that
// one request and the review succeeds. Stopping instead gives up the review quietly, the file
// still chosen.
TEST_F(ReviewViewModelTest, aFailedStageWaitsForItsRetryOrAStop)
{
    using Stage = ReviewPipeline::Stage;
    for (const bool stop : {false, true}) {
        SCOPED_TRACE(stop ? "stopped" : "retried");
        viewModel.reset();
        const int requestsBefore = fake.requestCount();
        int legalAttempts = 0;
        fake.setHandler([&](const FakeChatService::Request &request) {
            // Only the first legal-stage request fails; any later one, including the retry, gets
            // "ok".
            if (request.lastUserContent().contains(u"法律条款审查要点"_s) && legalAttempts++ == 0)
                return Response::json(503, R"({"error":{"message":"Server busy"}})");
            return Response::completion(u"ok"_s);
        });
        pick(contract());
        QSignalSpy stageReports(&viewModel, &ReviewViewModel::stageProgressChanged);
        viewModel.submitReview();
        ASSERT_TRUE(waitUntil([&] {
            return viewModel.stageProgress(Stage::legalAudit).state == StageProgress::State::failed &&
                   viewModel.stageProgress(Stage::flowchart).state == StageProgress::State::done &&
                   viewModel.stageProgress(Stage::businessAudit).state == StageProgress::State::done;
        }));
        EXPECT_TRUE(viewModel.status().isLoading());
        EXPECT_EQ(viewModel.stageProgress(Stage::flowchart).answer, u"ok"_s);
        // The stage error includes the server's message from the error body.
        EXPECT_EQ(viewModel.stageProgress(Stage::legalAudit).error,
                  ReviewError::serviceError(u"「法律条款审核」阶段失败：Server busy"_s));
        EXPECT_GE(stageReports.count(), 10);
        if (stop) {
            viewModel.stopReview();
            EXPECT_EQ(viewModel.status(), ReviewStatus::idle());
            EXPECT_TRUE(viewModel.selectedFileURL().has_value());
            EXPECT_TRUE(viewModel.loadedDocument().has_value());
            // After a stop, every stage is back to waiting and a retry is refused.
            EXPECT_EQ(viewModel.stageProgress(Stage::flowchart).state, StageProgress::State::waiting);
            EXPECT_FALSE(viewModel.retryStage(Stage::legalAudit));
            continue;
        }
        ASSERT_TRUE(viewModel.retryStage(Stage::legalAudit));
        ASSERT_TRUE(waitUntil([&] { return kindOf(viewModel) == ReviewStatus::Kind::success; }));
        // Six requests for the review, plus the single retried one.
        EXPECT_EQ(fake.requestCount() - requestsBefore, 7);
        EXPECT_EQ(viewModel.status().result()->outputs.legalAudit, u"ok"_s);
    }
}

// Destroying a view model while its file is read, or while its stages are in flight, must not
// crash. In the second case the held requests are aborted.
TEST_F(ReviewViewModelTest, viewModelGoneWhileReadingOrReviewingIsSafe)
{
    auto reading = std::make_unique<ReviewViewModel>();
    reading->setAppState(state.get());
    reading->selectFile(contract());
    reading.reset();
    // Gives the abandoned read time to finish after its view model has been destroyed.
    QTest::qWait(200);

    holdAnswers();
    auto reviewing = std::make_unique<ReviewViewModel>();
    reviewing->setAppState(state.get());
    reviewing->selectFile(contract());
    ASSERT_TRUE(waitUntil([&] { return reviewing->loadedDocument().has_value(); }));
    reviewing->submitReview();
    ASSERT_TRUE(waitForStages());
    reviewing.reset();
    // Destroying the view model aborts its held stage requests, so nothing remains in flight.
    EXPECT_TRUE(waitUntil([&] { return fake.inFlight() == 0; }));
}
