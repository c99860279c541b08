// conversation_screenshots <folder>: PNGs of the chat screen (three turns with a long Markdown
// answer, the thinking row, the empty state) in Chinese and English. Offscreen platform.
#include "BenchAppState.h"
#include "appstate/AppState.h"
#include "conversation/ConversationView.h"
#include "conversation/ConversationViewModel.h"
#include "core/L.h"
#include "support/FakeChatService.h"
#include "support/TempHome.h"

#include <QApplication>
#include <QCoroTask>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QByteArray event(const char *key, const QString &text)
{
    // key names the delta field, which lets the handler below send "reasoning_content" instead of
    // an answer.
    const QJsonObject body{
        {u"choices"_s, QJsonArray{QJsonObject{{u"delta"_s, QJsonObject{{QLatin1String(key), text}}}}}}};
    return "data: " + QJsonDocument(body).toJson(QJsonDocument::Compact) + "\n";
}

// The answer has a heading, bold text, a table, an ordered list, a code block and a link, so the
// chat shot shows each kind of Markdown rendering at once.
const QString longAnswer =
    u"## 付款风险概览\n\n本合同约定分三期付款，**首付款比例偏高**，且验收条件不明确。\n\n"
    u"| 节点 | 比例 | 风险 |\n|---|---|---|\n| 签约 | 40% | 高 |\n| 交付 | 40% | 中 |\n"
    u"| 验收 | 20% | 低 |\n\n建议：\n\n1. 将首付款降至 20%\n2. 增加验收标准附件\n"
    u"3. 约定逾期付款利率上限\n\n```\n第五条 付款\n5.1 甲方应于验收合格后 10 日内支付尾款。\n```\n\n"
    u"详见 [示范文本](https://example.com)。"_s;

ReviewResult sampleResult()
{
    ReviewResult result;
    result.id = QUuid::createUuid();
    result.documentName = u"lease.docx"_s;
    ConversationSession chat{QUuid::createUuid(), u"付款节点和风险"_s, {}, Timestamp::now(), Timestamp::now()};
    const QStringList turns = {u"这份合同的付款节点和付款风险是什么？"_s,
                               longAnswer,
                               u"违约金比例合理吗？"_s,
                               u"违约金为合同总额的 30%，**明显高于**行业常见的 10%–20%，建议协商下调。"_s,
                               u"解除条款有什么坑？"_s,
                               u"第十二条允许对方在“任何情况下”提前 7 日通知解除，而我方没有对等权利。"_s};
    for (int i = 0; i < turns.size(); ++i)
        chat.messages.append(
            {QUuid::createUuid(), i % 2 ? u"assistant"_s : u"user"_s, turns[i], QString(), Timestamp::now()});
    // The second session has no messages and is used for the empty-state shot.
    ConversationSession empty{QUuid::createUuid(), u"对话2"_s, {}, Timestamp::now(), Timestamp::now()};
    result.conversations.sessions = {chat, empty};
    return result;
}

void save(QWidget &view, const QString &folder, const QString &name)
{
    // The 400 ms wait gives layout and rendering time to settle before the widget is grabbed.
    QTest::qWait(400);
    view.grab().save(folder + u'/' + name + u".png"_s);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Without an argument, the PNGs go to /tmp/shots/conversation, which mkpath creates if it does
    // not exist.
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : u"/tmp/shots/conversation"_s;
    QDir().mkpath(folder);
    TempHome home;
    QSettings defaults(home.path() + u"/settings.ini"_s, QSettings::IniFormat);
    FakeChatService chat;
    std::unique_ptr<AppState> state = startWithFakeChat(defaults, chat);
    // Only one reasoning piece is sent and the response is marked to stall, so the view model is
    // held in its thinking state for the thinking shot until cancelResponse ends it.
    chat.setHandler([](const FakeChatService::Request &) {
        FakeChatService::Response response;
        response.streamed = true;
        response.contentType = "text/event-stream";
        response.chunks = {{0, event("reasoning_content", u"先找出付款条款，再比较行业惯例中的比例和期限。"_s)}};
        response.stall = true;
        return response;
    });

    // The model and view are rebuilt for each language after L::current is set, so nothing from
    // the Chinese pass carries over into the English shots.
    for (const AppLanguage language : {AppLanguage::chinese, AppLanguage::english}) {
        L::current = language;
        const QString suffix = language == AppLanguage::chinese ? u"zh"_s : u"en"_s;
        ConversationViewModel model;
        ConversationView view(model, state.get());
        view.resize(1100, 760);
        const ReviewResult result = sampleResult();
        model.configure(state.get(), u"合同正文"_s, result);
        view.show();
        save(view, folder, u"chat-"_s + suffix);
        view.viewModel().setSelectedConversationID(result.conversations.sessions[1].id);
        save(view, folder, u"empty-"_s + suffix);
        view.viewModel().setSelectedConversationID(result.conversations.sessions[0].id);
        view.viewModel().setInputMessage(u"首付款比例可以谈到多少？"_s);
        view.viewModel().sendMessage();
        (void)QTest::qWaitFor([&] { return view.viewModel().isThinking(); }, 10000);
        save(view, folder, u"thinking-"_s + suffix);
        // After the response is cancelled, an API error is set so that the last shot shows the
        // error banner.
        view.viewModel().cancelResponse();
        view.viewModel().setApiError(L::text(u"服务返回错误：HTTP 503。"_s, u"服务返回错误：HTTP 503。"_s));
        save(view, folder, u"banner-"_s + suffix);
    }
    return 0;
}
