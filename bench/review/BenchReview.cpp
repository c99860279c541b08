// A whole review through the review view model, as the window runs it, against a fake chat
// service that answers every request after L = 300 ms, with the results view on screen showing
// the overview tab. Run by hand under a display: xvfb-run bench_review [rounds]
//
// Every answer is streamed as a real service streams it: the status at once, the first half of
// the text after L/2, the rest after L. The five stages go out at once and the summary after them,
// so nothing can beat these floors:
//   - the first piece of the overview written by the service to that text in the overview's page
//     (the page's document holds it; the next frame draws it): goal <= 100 ms;
//   - submitReview() to the first stage answered: L (goal <= 1.1 L);
//   - submitReview() to the finished review: 2 L (goal <= 1.05 x 2 L), beside the same review
//     answered in one JSON body a request (no pieces to show; streaming must cost nothing: goal
//     <= 1.05 x that), measured in the same round. Both figures also for the same streamed review
//     with no results view at all (a second view model): what the screen itself costs shows as
//     the difference, whichever way the answers come (under Xvfb the window's web pages are
//     composed by software GL, on the same two cores);
//   - the business audit answers 503 once (after L) and is retried as soon as the failure is
//     reported: L to the failure, L for the retry, L for the summary, 3 L (goal <= 3.1 L), seven
//     requests. For comparison, in the same round, the way there was before a stage could be
//     retried: stop the review on that failure and submit it again, all six requests anew. With
//     every stage taking the same L both ways end near 3 L; what the retry saves here is the four
//     stages sent again (seven requests against eleven). It saves time as well when the other
//     stages are slower than the failed one, since a full re-run waits for them all over again.
// Also, for scale, one request alone through ReviewService::sendRequest: what L costs with our
// HTTP client around it.
//
// Figures are medians over the rounds, after one warm-up round that is not counted (in it the
// overview's page is created for its first piece, which is printed apart): each figure is mostly
// fixed waiting, so the median shows the typical overhead on top of it, while one round that the
// shared machine disturbed moves it little. The fastest and slowest round are printed beside it.
//
// The fake service runs on its own thread (ServiceThread.h) so that its delays and its serving do
// not compete with the view model and the pages for the event loop.

#include "appstate/AppState.h"
#include "core/Settings.h"
#include "engine/ReviewPipeline.h"
#include "engine/ReviewService.h"
#include "persistence/CredentialsStorage.h"
#include "persistence/SettingsStore.h"
#include "rendering/BundledScripts.h"
#include "rendering/WebPageEnvironment.h"
#include "results/ReviewResultsView.h"
#include "support/FakeChatService.h"
#include "support/TempHome.h"
#include "workflow/ReviewViewModel.h"

#include "ServiceThread.h"

#include <QApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QSettings>
#include <QTimer>
#include <QUrl>
#include <QUuid>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using Stage = ReviewPipeline::Stage;
using State = StageProgress::State;

constexpr int stageLatencyMs = 300;
constexpr double latency = stageLatencyMs;
constexpr int defaultRounds = 7;
// Only a hung review ever reaches it.
constexpr int waitLimitMs = 20000;

// A moment on the steady clock both threads share, in nanoseconds.
qint64 nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

const QString overviewFirstPiece = u"## 合同概览\n\n本合同为房屋租赁合同，"_s;
const QString overviewRest = u"租期一年，租金按月支付。"_s;

// What the fake service does; shared with its thread. Every request is answered after L, streamed
// (half the text at L/2) or in one JSON body; the business audit's request fails with a 503 (after
// L too) while failuresLeft lasts.
struct Script {
    // Set before the service starts and only read afterwards.
    QString businessAuditPrompt;
    QString overviewPrompt;
    std::atomic<bool> streamed{true};
    std::atomic<int> failuresLeft{0};
    std::atomic<int> requests{0};
    // When the service wrote the overview's first piece (0: not yet in this review).
    std::atomic<qint64> overviewFirstPieceNs{0};
};

FakeChatService::Response answer(Script &script, const FakeChatService::Request &request)
{
    script.requests.fetch_add(1);
    const QString prompt = request.lastUserContent();
    if (prompt == script.businessAuditPrompt && script.failuresLeft.load() > 0) {
        script.failuresLeft.fetch_sub(1);
        FakeChatService::Response refusal =
            FakeChatService::Response::json(503, R"({"error":{"message":"Server busy"}})");
        refusal.delayMs = stageLatencyMs;
        return refusal;
    }
    const bool overview = prompt == script.overviewPrompt;
    const QString first = overview ? overviewFirstPiece : u"风险与建议："_s;
    const QString rest = overview ? overviewRest : u"付款节点需明确。"_s;
    if (!script.streamed.load()) {
        FakeChatService::Response whole = FakeChatService::Response::completion(first + rest);
        whole.delayMs = stageLatencyMs;
        return whole;
    }
    FakeChatService::Response pieces =
        FakeChatService::Response::answerPieces({first, rest}, {stageLatencyMs / 2, stageLatencyMs / 2});
    if (overview) {
        pieces.chunkSent = [&script](qsizetype index) {
            if (index == 0)
                script.overviewFirstPieceNs.store(nowNs());
        };
    }
    return pieces;
}

// Lets the screen finish what the last review left it to draw, so that no figure pays for the one
// before it.
void settle()
{
    QEventLoop loop;
    QTimer::singleShot(400, &loop, &QEventLoop::quit);
    loop.exec();
}

double elapsedMs(const QElapsedTimer &clock)
{
    return double(clock.nsecsElapsed()) / 1e6;
}

// What a failed business audit gets.
enum class Recovery { none, retryStage, stopAndSubmit };

struct Timing {
    double firstDoneMs = -1;
    double completeMs = -1;
    // From the service writing the overview's first piece to the page holding it, and to the page
    // holding any text of the overview (the first review makes the page, which then loads).
    double firstPieceOnScreenMs = -1;
    double firstTextOnScreenMs = -1;
    int requests = 0;
    bool failureSeen = false;
};

// One review from submitReview() until its status is success (or failure, or the wait limit), with
// the results view showing it (or none: nullptr).
Timing timeReview(ReviewViewModel &viewModel, ReviewResultsView *view, Script &script, Recovery recovery,
                  bool streamed = true)
{
    settle();
    Timing timing;
    QEventLoop loop;
    QElapsedTimer clock;
    bool ended = false;
    const int requestsBefore = script.requests.load();
    script.failuresLeft.store(recovery == Recovery::none ? 0 : 1);
    script.streamed.store(streamed);
    script.overviewFirstPieceNs.store(0);

    // Every connection and pending call below goes with it.
    QObject scope;
    if (view) {
        QObject::connect(view, &ReviewResultsView::tabTextShown, &scope, [&](ResultTab tab, const QString &text) {
            const qint64 written = script.overviewFirstPieceNs.load();
            if (tab != ResultTab::overview || written == 0 || text.isEmpty())
                return;
            const double sinceWritten = double(nowNs() - written) / 1e6;
            if (timing.firstTextOnScreenMs < 0)
                timing.firstTextOnScreenMs = sinceWritten;
            if (text == overviewFirstPiece && timing.firstPieceOnScreenMs < 0)
                timing.firstPieceOnScreenMs = sinceWritten;
        });
    }
    QObject::connect(&viewModel, &ReviewViewModel::stageProgressChanged, &scope, [&](Stage stage) {
        const State state = viewModel.stageProgress(stage).state;
        if (state == State::done && timing.firstDoneMs < 0)
            timing.firstDoneMs = elapsedMs(clock);
        if (stage != Stage::businessAudit || state != State::failed || recovery == Recovery::none || timing.failureSeen)
            return;
        timing.failureSeen = true;
        // On the next turn of the event loop, as a click on the stage's Retry (or on Stop, then
        // Start) would come, not from within the report.
        QMetaObject::invokeMethod(
            &scope,
            [&] {
                if (recovery == Recovery::retryStage) {
                    if (!viewModel.retryStage(Stage::businessAudit))
                        std::fprintf(stderr, "the failed stage could not be retried\n");
                } else {
                    viewModel.stopReview();
                    viewModel.submitReview();
                }
            },
            Qt::QueuedConnection);
    });
    QObject::connect(&viewModel, &ReviewViewModel::statusChanged, &scope, [&] {
        const ReviewStatus::Kind kind = viewModel.status().kind();
        if (kind == ReviewStatus::Kind::success)
            timing.completeMs = elapsedMs(clock);
        if (kind == ReviewStatus::Kind::success || kind == ReviewStatus::Kind::failure) {
            ended = true;
            loop.quit();
        }
    });
    QTimer::singleShot(waitLimitMs, &scope, [&loop] { loop.quit(); });

    clock.start();
    viewModel.submitReview();
    if (!ended)
        loop.exec();
    timing.requests = script.requests.load() - requestsBefore;
    if (const ReviewError *error = viewModel.status().error())
        std::fprintf(stderr, "the review failed: %s\n", qPrintable(error->errorDescription()));
    return timing;
}

// One request alone, through the same service and network manager the view model uses.
double timeOneRequest(AppState &state, const QString &prompt)
{
    QElapsedTimer clock;
    clock.start();
    QCoro::Task<QString> sending =
        state.reviewService().sendRequest(prompt, ReviewPipeline::stageTemperature, state.settings().provider.chatModel,
                                          state.settings(), state.credentials(), state.settings().language);
    try {
        QCoro::waitFor(std::move(sending));
    } catch (...) {
        std::fprintf(stderr, "the lone request failed\n");
    }
    return elapsedMs(clock);
}

struct Spread {
    double median = 0;
    double fastest = 0;
    double slowest = 0;
};

Spread spreadOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    const double median = n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return {median, values.front(), values.back()};
}

// The median in L, against its floor (requestsInARow x L), and against as many lone requests in
// a row (the same requests with nothing of the review around them, measured in this run).
void printFigure(const char *what, const std::vector<double> &values, int requestsInARow, double loneMs,
                 const char *goal)
{
    const Spread spread = spreadOf(values);
    std::printf("%-42s %6.1f ms [%6.1f .. %6.1f] = %.3f L = %.3f x %dL, %.3f x %d lone%s\n", what, spread.median,
                spread.fastest, spread.slowest, spread.median / latency, spread.median / (requestsInARow * latency),
                requestsInARow, spread.median / (requestsInARow * loneMs), requestsInARow, goal);
}

// A contract of about 12,000 characters in a file of the temporary home.
QUrl writeContract(const TempHome &home)
{
    QString text = u"房屋租赁合同\n"_s;
    for (int i = 1; i <= 150; ++i)
        text += u"第%1条 乙方应于每月五日前向甲方支付当月租金，逾期每日按未付金额的千分之五支付违约金。\n"_s.arg(i);
    const QString path = home.path() + u"/contract.txt"_s;
    TempHome::writeFile(path, text.toUtf8());
    return QUrl::fromLocalFile(path);
}

// Waits until the view model has read the chosen file; false when it could not.
bool waitForDocument(ReviewViewModel &viewModel)
{
    if (viewModel.isPreparingDocument()) {
        QEventLoop loop;
        QObject::connect(&viewModel, &ReviewViewModel::isPreparingDocumentChanged, &loop, [&] {
            if (!viewModel.isPreparingDocument())
                loop.quit();
        });
        QTimer::singleShot(waitLimitMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return viewModel.loadedDocument().has_value();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    WebPageEnvironment::registerPageScheme();
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : defaultRounds;

    // The application as the user has it, in a temporary home: settings in a file of their own,
    // a keyring entry of its own (nothing stored in it), then a key set as the user would.
    TempHome home;
    QSettings preferences(home.path() + u"/settings.ini"_s, QSettings::IniFormat);
    AppState::Services services;
    services.settingsStore = std::make_unique<SettingsStore>(&preferences);
    services.credentialsStorage = std::make_unique<CredentialsStorage>(
        CredentialsStorage::defaultFileURL(), u"PactoraReviewBench-"_s + QUuid::createUuid().toString());
    // Without a keyring the key load only has to give up; the key is set below anyway.
    services.keyLoadTimeout = std::chrono::seconds(5);
    const std::unique_ptr<AppState> state = QCoro::waitFor(AppState::create(std::move(services)));
    state->reviewService().setDiagnosticSink([](const QString &) {});
    state->setCredentials(Credentials{u"sk-bench"_s});

    // The review the screen shows, and the same review with no screen at all.
    ReviewViewModel viewModel(state.get());
    ReviewViewModel unseen(state.get());
    const QUrl contract = writeContract(home);
    for (ReviewViewModel *model : {&viewModel, &unseen}) {
        model->setReviewPosition(u"乙方"_s);
        model->selectFile(contract);
        if (!waitForDocument(*model)) {
            std::fprintf(stderr, "the contract could not be read\n");
            return 1;
        }
    }

    // The business audit's prompt exactly as the review will send it, so the fake can tell it.
    const PromptTemplates &prompts = state->reviewService().prompts();
    const QString &text = viewModel.loadedDocument()->text;
    Script script;
    script.businessAuditPrompt = prompts.businessAudit(
        text, viewModel.sanitizedReviewPosition(), viewModel.combinedAdditionalRequest(), state->settings().language);
    script.overviewPrompt = prompts.contractOverview(text, state->settings().language);
    const QString &overviewPrompt = script.overviewPrompt;

    // The results as the window shows them, the overview open.
    WebPageEnvironment environment(BundledScripts::defaultDirectory());
    ReviewResultsView view(state.get(), &viewModel, {}, environment);
    view.resize(1100, 800);
    view.show();
    view.setSelectedTab(ResultTab::overview);

    ServiceThread service([&script](const FakeChatService::Request &request) { return answer(script, request); });
    const quint16 port = service.startAndWaitForPort();
    Settings settings = state->settings();
    settings.provider.baseURL = u"http://127.0.0.1:%1/v1"_s.arg(port);
    state->setSettings(settings);

    std::vector<double> lone, onScreen, firstDone, unseenFirstDone, complete, oneShot, unseenComplete, retried, rerun;
    double coldOnScreen = -1;
    int retriedRequests = 0;
    int rerunRequests = 0;
    bool allFine = true;
    for (int round = -1; round < rounds; ++round) {
        settle();
        const double oneRequest = timeOneRequest(*state, overviewPrompt);
        const Timing plain = timeReview(viewModel, &view, script, Recovery::none);
        const Timing whole = timeReview(viewModel, &view, script, Recovery::none, false);
        const Timing alone = timeReview(unseen, nullptr, script, Recovery::none);
        const Timing retry = timeReview(viewModel, &view, script, Recovery::retryStage);
        const Timing again = timeReview(viewModel, &view, script, Recovery::stopAndSubmit);
        const bool fine = plain.completeMs > 0 && plain.firstDoneMs > 0 && plain.firstTextOnScreenMs >= 0 &&
                          whole.completeMs > 0 && alone.completeMs > 0 && retry.completeMs > 0 && retry.failureSeen &&
                          again.completeMs > 0 && again.failureSeen;
        if (!fine) {
            std::fprintf(stderr, "round %d did not go as scripted\n", round + 1);
            allFine = false;
            viewModel.stopReview(); // a review the wait limit gave up on
            continue;
        }
        if (round < 0) {
            coldOnScreen = plain.firstTextOnScreenMs;
            continue; // the warm-up: first connections, first allocations, the overview's page made
        }
        if (plain.firstPieceOnScreenMs < 0) {
            std::fprintf(stderr, "round %d: the overview's first piece was not shown before the rest\n", round + 1);
            allFine = false;
            continue;
        }
        lone.push_back(oneRequest);
        onScreen.push_back(plain.firstPieceOnScreenMs);
        firstDone.push_back(plain.firstDoneMs);
        complete.push_back(plain.completeMs);
        oneShot.push_back(whole.completeMs);
        unseenComplete.push_back(alone.completeMs);
        unseenFirstDone.push_back(alone.firstDoneMs);
        retried.push_back(retry.completeMs);
        rerun.push_back(again.completeMs);
        retriedRequests = std::max(retriedRequests, retry.requests);
        rerunRequests = std::max(rerunRequests, again.requests);
    }
    if (lone.empty())
        return 1;

    std::printf("L = %d ms for every request; medians of %zu rounds after a warm-up, [fastest .. slowest]\n",
                stageLatencyMs, lone.size());
    const double loneMs = spreadOf(lone).median;
    printFigure("one request alone (sendRequest)", lone, 1, loneMs, "");
    const Spread shown = spreadOf(onScreen);
    std::printf("%-42s %6.1f ms [%6.1f .. %6.1f] (goal <= 100 ms); the first time, page made for it: %.1f ms\n",
                "overview's first piece written to on screen", shown.median, shown.fastest, shown.slowest,
                coldOnScreen);
    printFigure("submit to the first stage done", firstDone, 1, loneMs, " (goal <= 1.1 L)");
    printFigure("  the same, no results view", unseenFirstDone, 1, loneMs, " (goal <= 1.1 L)");
    printFigure("submit to the finished review", complete, 2, loneMs, " (goal <= 1.05 x 2L)");
    printFigure("  the same, one JSON body a request", oneShot, 2, loneMs, "");
    printFigure("  the same, streamed, no results view", unseenComplete, 2, loneMs, " (goal <= 1.05 x 2L)");
    std::printf("finished review, streamed / one JSON body, both on screen (medians): %.3f (goal <= 1.05)\n",
                spreadOf(complete).median / spreadOf(oneShot).median);
    printFigure("business audit 503 once, retried at once", retried, 3, loneMs, " (goal <= 3.1 L)");
    printFigure("  the old way: stop, submit again", rerun, 3, loneMs, "");
    std::printf("requests per review with the failure: retried %d, stopped and submitted again %d\n", retriedRequests,
                rerunRequests);
    std::printf("old way / retry (medians): %.3f\n", spreadOf(rerun).median / spreadOf(retried).median);
    return allFine ? 0 : 1;
}
