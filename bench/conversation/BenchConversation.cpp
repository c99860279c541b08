// Run by hand: QT_QPA_PLATFORM=offscreen bench_conversation
#include "BenchAppState.h"
#include "appstate/AppState.h"
#include "conversation/ConversationView.h"
#include "conversation/ConversationViewModel.h"
#include "support/FakeChatService.h"
#include "support/TempHome.h"

#include <QApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListView>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <ctime>

using namespace Qt::StringLiterals;

namespace {

// Besides setting the stream's length, this count divides the measured CPU time in streamOnce, so
// the printed CPU figure is per piece.
constexpr int pieces = 300; // three seconds at 100 per second

double cpuSeconds()
{
    timespec ts{};
    // CLOCK_PROCESS_CPUTIME_ID counts CPU time used by all threads of this process, so time spent
    // idle in the event loop or in qWait adds nothing.
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

QByteArray answerEvent(const QString &text)
{
    // The text sits at choices[0].delta.content, and compact JSON keeps the whole event on the
    // single line after "data: ".
    const QJsonObject body{{u"choices"_s, QJsonArray{QJsonObject{{u"delta"_s, QJsonObject{{u"content"_s, text}}}}}}};
    return "data: " + QJsonDocument(body).toJson(QJsonDocument::Compact) + "\n";
}

FakeChatService::Response streamAt100PerSecond()
{
    FakeChatService::Response response;
    response.streamed = true;
    response.contentType = "text/event-stream";
    for (int i = 0; i < pieces; ++i) {
        // Every fortieth piece (i = 39, 79, …, 279) is a Markdown table instead of a sentence, so
        // the 300 pieces carry seven tables for the renderer to lay out.
        const QString piece = i % 40 == 39 ? u"\n\n| 条款 | 风险 |\n|---|---|\n| 付款 | 高 |\n\n"_s
                                           : u"合同第%1条的风险在于付款节点，"_s.arg(i);
        // Each piece is paired with 10, which over 300 pieces matches the three seconds noted on
        // pieces.
        response.chunks.append({10, answerEvent(piece)});
    }
    // The [DONE] line follows the last piece with 0 and closes the stream.
    response.chunks.append({0, "data: [DONE]\n"});
    return response;
}

ReviewResult resultWithSession(int messages)
{
    ReviewResult result;
    result.id = QUuid::createUuid();
    result.documentName = u"lease.docx"_s;
    ConversationSession session{QUuid::createUuid(), u"长对话"_s, {}, Timestamp::now(), Timestamp::now()};
    // Messages alternate user and assistant, starting with a user message at i = 0, so 500
    // messages give 250 questions and 250 answers, each answer with bold text, a list and a code
    // block.
    for (int i = 0; i < messages; ++i) {
        const bool user = i % 2 == 0;
        session.messages.append({QUuid::createUuid(), user ? u"user"_s : u"assistant"_s,
                                 user ? u"第 %1 个问题：违约金是否过高？"_s.arg(i)
                                      : u"**结论**：第 %1 条的违约金约定偏高。\n\n- 建议降至 20%\n- 增加上限\n\n"
                                        u"```\n示例条款\n```"_s.arg(i),
                                 QString(), Timestamp::now()});
    }
    // The result holds exactly this one session, so configure has no other session to select.
    result.conversations.sessions = {session};
    return result;
}

// Both figures are in milliseconds: the longest gap between timer ticks, and the process CPU time
// divided by pieces.
struct StreamFigures {
    double worstGapMs = 0;
    double cpuPerPieceMs = 0;
};

// Streams one answer into a session of 500 messages, with or without the screen, and watches a
// 1 ms timer on the UI thread for the longest gap.
StreamFigures streamOnce(AppState &state, FakeChatService &chat, bool withScreen)
{
    // Every request made during this run is answered with the same 300-piece stream.
    chat.setHandler([](const FakeChatService::Request &) { return streamAt100PerSecond(); });
    const ReviewResult result = resultWithSession(500);
    // The model is declared before the view, so the view, which is built on a reference to the
    // model, is destroyed first.
    auto bound = std::make_unique<ConversationViewModel>();
    bound->configure(&state, u"合同"_s, result);
    ConversationViewModel *model = bound.get();
    std::unique_ptr<ConversationView> view;
    if (withScreen) {
        view = std::make_unique<ConversationView>(*model, &state);
        view->resize(1100, 760);
        view->show();
        (void)QTest::qWaitForWindowExposed(view.get());
        // The wait lets the first layout and paint of the 500 messages finish before the clock
        // starts, so they are not counted as a gap.
        QTest::qWait(300);
    }

    const bool detail = qEnvironmentVariableIsSet("PACTORA_BENCH_DETAIL");
    QElapsedTimer clock;
    // The clock starts just before the ticker, so the first gap is measured from the clock's
    // start.
    qint64 last = 0;
    qint64 worst = 0;
    QTimer ticker;
    ticker.setInterval(1);
    // A 1 ms timer can only fire when the UI thread is free, so the time between ticks shows how
    // long that thread was busy with other work.
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        // With the detail asked for: every gap over half the goal, and how far the answer had come.
        if (detail && now - last > 16'000'000) {
            const std::optional<ConversationSession> session = model->currentConversation();
            // The last message of the current session is taken as the answer being streamed; this
            // is 0 when there is no session or it has no messages.
            const qsizetype answered =
                session && !session->messages.isEmpty() ? session->messages.last().content.size() : 0;
            std::printf("    %s: gap of %.1f ms at %.0f ms, answer at %lld characters%s\n",
                        withScreen ? "screen" : "model", double(now - last) / 1e6, double(now) / 1e6,
                        qlonglong(answered), model->isWaitingResponse() ? "" : " (finished)");
        }
        // worst stays in nanoseconds until the return converts it.
        worst = qMax(worst, now - last);
        last = now;
    });
    model->setInputMessage(u"付款风险是什么？"_s);
    const double cpuBefore = cpuSeconds();
    clock.start();
    ticker.start();
    model->sendMessage();
    (void)QTest::qWaitFor([&] { return !model->isWaitingResponse(); }, 60000);
    QTest::qWait(100); // the last redraw
    ticker.stop();
    const double cpu = cpuSeconds() - cpuBefore;
    // For example, a worst gap of 20,000,000 ns gives 20.0 ms, and 0.9 s of CPU time over 300
    // pieces gives 3.000 ms per piece.
    return {double(worst) / 1e6, cpu * 1000.0 / pieces};
}

// Shows a screen for a session of this many messages and returns the time to the list's first
// paint.
double openMs(AppState &state, int messages)
{
    const ReviewResult result = resultWithSession(messages);
    ConversationViewModel model;
    ConversationView view(model, &state);
    view.resize(1100, 760);
    QListView *list = view.findChild<QListView *>(u"conversationMessageList"_s);
    bool painted = false;
    // The filter marks the flag on the viewport's first Paint event and returns false, so the
    // paint itself still happens.
    struct PaintWatch : QObject {
        bool *flag;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                *flag = true;
            return false;
        }
    } watch;
    watch.flag = &painted;
    // The filter goes on before configure and show, so the first paint cannot be missed.
    list->viewport()->installEventFilter(&watch);
    QElapsedTimer clock;
    // The clock starts before configure, so the figure includes loading the session into the model
    // as well as layout and paint.
    clock.start();
    model.configure(&state, u"合同"_s, result);
    view.show();
    (void)QTest::qWaitFor([&] { return painted; }, 60000);
    return double(clock.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"PactoraReviewBench"_s);
    TempHome home;
    QSettings defaults(home.path() + u"/settings.ini"_s, QSettings::IniFormat);
    FakeChatService chat;
    std::unique_ptr<AppState> state = startWithFakeChat(defaults, chat);

    // The model-only run comes first and is the reference that the screen run's ratios are taken
    // against.
    const StreamFigures bare = streamOnce(*state, chat, false);
    const StreamFigures screen = streamOnce(*state, chat, true);
    std::printf("streaming %d pieces at 100/s into 500 messages\n", pieces);
    std::printf("  view model alone: worst UI gap %.1f ms, CPU %.3f ms per piece\n", bare.worstGapMs,
                bare.cpuPerPieceMs);
    // qMax(1e-6, …) keeps the ratios finite when a model-only figure reads as zero.
    std::printf("  with the screen:  worst UI gap %.1f ms (goal < 33; %.2fx the model alone), CPU %.3f ms per piece "
                "(%.1fx the model alone)\n",
                screen.worstGapMs, screen.worstGapMs / qMax(1e-6, bare.worstGapMs), screen.cpuPerPieceMs,
                screen.cpuPerPieceMs / qMax(1e-6, bare.cpuPerPieceMs));

    // The warm-up result is discarded.
    openMs(*state, 20); // warm-up: fonts, styles
    const double small = openMs(*state, 20);
    const double large = openMs(*state, 2000);
    // The ratio shows how opening time grows with session length: for example, 5 ms for 20
    // messages and 50 ms for 2,000 prints 10.00x.
    std::printf("opening a session: 20 messages %.1f ms, 2,000 messages %.1f ms to first paint (goal < 100; %.2fx)\n",
                small, large, large / qMax(1e-6, small));
    return 0;
}
