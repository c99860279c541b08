#include "app/PactoraReviewApp.h"
#include "conversation/ConversationView.h"
#include "conversation/ConversationViewModel.h"
#include "core/AppPaths.h"
#include "core/L.h"
#include "engine/ChatCompletionPayload.h"
#include "look/IconLabel.h"
#include "persistence/CredentialsStorage.h"
#include "persistence/SettingsStore.h"
#include "rendering/MermaidSectionView.h"
#include "rendering/MermaidWebView.h"
#include "rendering/MermaidZoomSheet.h"
#include "rendering/ResultWebPage.h"
#include "rendering/WebPageEnvironment.h"
#include "rendering/WebTestSupport.h"
#include "results/ReviewResultsView.h"
#include "settings/SettingsSheetView.h"
#include "support/FakeChatService.h"
#include "support/FileDialogDriver.h"
#include "support/FullFilesystem.h"
#include "support/ScanFixtures.h"
#include "support/TempHome.h"
#include "ui/HistoryShellView.h"
#include "ui/HistorySidebar.h"
#include "ui/MainView.h"
#include "ui/ReviewWorkspaceView.h"
#include "workflow/HistoryShell.h"

#include <QCoroTask>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QWebEnginePage>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using Response = FakeChatService::Response;

namespace {

// The review's requests (stages, summary, repairs) carry the review system prompt; the chat's carry
// its own. Both ask for a stream.
bool isReviewRequest(const FakeChatService::Request &request)
{
    const QString system = request.systemContent();
    return system == ChatCompletionWire::reviewSystemPrompt(AppLanguage::chinese) ||
           system == ChatCompletionWire::reviewSystemPrompt(AppLanguage::english);
}

// The whole application as a user runs it: the real window on a temporary home, the real keyring
// (an entry of the test's own), a custom provider pointing at the fake chat service, the real
// document loader and the real result pages. "Restarting" builds the application again on the
// same home.
class EndToEnd : public ::testing::Test
{
public:
    static void SetUpTestSuite() { WebPageEnvironment::registerPageScheme(); }

    void SetUp() override
    {
        keyService = u"PactoraReviewE2E-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces);
        CredentialsStorage keyring(CredentialsStorage::defaultFileURL(), keyService);
        auto saving = keyring.save(u"sk-end-to-end"_s);
        ASSERT_EQ(QCoro::waitFor(std::move(saving)), std::nullopt);

        Settings settings;
        settings.provider.mode = Settings::ProviderMode::custom;
        settings.provider.baseURL = fake.baseURL() + u"/v1"_s;
        settings.provider.chatModel = u"review-model"_s;
        settings.provider.reasonerModel = u"chat-model"_s;
        SettingsStore(&preferences).save(settings);

        fake.setHandler([](const FakeChatService::Request &request) {
            const QString prompt = request.lastUserContent();
            if (prompt.contains(u"mermaid 格式"_s))
                return Response::completion(u"```mermaid\nflowchart TD\n  A[甲方付款] --> B[乙方交付]\n```"_s);
            return Response::completion(u"## 审核\n- 付款条款清楚。"_s);
        });
    }

    void TearDown() override
    {
        app.reset();
        CredentialsStorage keyring(CredentialsStorage::defaultFileURL(), keyService);
        auto clearing = keyring.clear();
        QCoro::waitFor(std::move(clearing));
        L::current = AppLanguage::chinese;
    }

    // withKey false: the keyring holds no key, and the window is taken as up once the key load
    // has ended.
    void launch(bool withKey = true)
    {
        app.reset();
        AppState::Services services;
        services.settingsStore = std::make_unique<SettingsStore>(&preferences);
        services.credentialsStorage =
            std::make_unique<CredentialsStorage>(CredentialsStorage::defaultFileURL(), keyService);
        services.textRecognitionHelper = QStringLiteral(PACTORA_OCR_HELPER);
        app = std::make_unique<PactoraReviewApp>(std::move(services), WebTest::libraryFolder());
        app->showWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&app->window()));
        // The key arrives from the keyring after the window is up.
        if (withKey)
            ASSERT_TRUE(WebTest::waitUntil([&] { return !app->state().credentials().apiKey.isEmpty(); }));
        else
            ASSERT_TRUE(WebTest::waitUntil([&] { return !app->state().isLoadingCredentials(); }));
    }

    template <typename T = QWidget> T *find(const QString &name) const
    {
        T *found = app->window().findChild<T *>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }

    ReviewViewModel &model() const { return app->window().shellView()->shell().reviewViewModel(); }
    ReviewWorkspaceView *workspace() const { return app->window().shellView()->workspace(); }
    const QList<HistoryRecord> &records() const { return app->state().historyController().records(); }

    // Picks the contract, fills the stance and starts the review, as a user does; atConfirm looks at
    // the confirm step before the review is started.
    void runReview(const std::function<void()> &atConfirm = {})
    {
        find<QPushButton>(u"selectFileButton"_s)->click();
        ASSERT_TRUE(FileDialogDriver::choose(contract));
        ASSERT_TRUE(WebTest::waitUntil([&] { return model().loadedDocument().has_value(); }));
        auto *stance = find<QPlainTextEdit>(u"reviewPositionField"_s);
        stance->selectAll();
        stance->insertPlainText(u"作为承租方"_s);
        find<QPushButton>(u"nextButton"_s)->click();
        find<QPushButton>(u"nextButton"_s)->click();
        auto *submit = find<QPushButton>(u"submitButton"_s);
        ASSERT_TRUE(submit->isVisible());
        if (atConfirm)
            atConfirm();
        ASSERT_TRUE(submit->isEnabled());
        submit->click();
    }

    // One look at the drawn flowchart (the caller polls): the page is replaced when a repaired
    // code is stored and drawn again, so it is fetched anew each time and never waited on.
    bool flowchartShows(const QString &label)
    {
        auto *results = workspace()->resultsView();
        results->setSelectedTab(ResultTab::flowchart);
        auto *section = qobject_cast<MermaidSectionView *>(results->tabContent(ResultTab::flowchart));
        if (!section || !section->diagramView() || !section->diagramView()->page())
            return false;
        QPointer<QWebEnginePage> page = section->diagramView()->page();
        auto answer = std::make_shared<std::optional<bool>>();
        page->runJavaScript(u"!!document.querySelector('svg') && document.querySelector('svg').textContent"
                            u".includes('%1') && !document.body.textContent.includes('Syntax error')"_s.arg(label),
                            [answer](const QVariant &value) { *answer = value.toBool(); });
        (void)QTest::qWaitFor([&] { return answer->has_value() || !page; }, 2000);
        return answer->value_or(false);
    }

    bool flowchartDrawn()
    {
        auto *results = workspace()->resultsView();
        results->setSelectedTab(ResultTab::flowchart);
        auto *section = qobject_cast<MermaidSectionView *>(results->tabContent(ResultTab::flowchart));
        if (!section || !section->diagramView())
            return false;
        MermaidWebView *diagram = section->diagramView();
        return WebTest::waitUntil([&] { return diagram->page() != nullptr; }) &&
               WebTest::waitForScript(
                   diagram->page(),
                   u"!!document.querySelector('svg') && document.querySelector('svg').textContent.includes('甲方付款')"_s);
    }

    TempHome home;
    QSettings preferences{home.path() + u"/preferences.ini"_s, QSettings::IniFormat};
    QString keyService;
    FakeChatService fake;
    QString contract = testDataPath(u"documents/text.pdf"_s);
    std::unique_ptr<PactoraReviewApp> app;
};

} // namespace

TEST_F(EndToEnd, reviewAPdfThenFindItAgainAfterARestart)
{
    launch();
    EXPECT_GE(app->window().minimumWidth(), 720);
    EXPECT_EQ(app->window().windowTitle(), u"PactoraReview"_s);
    runReview();
    ASSERT_TRUE(WebTest::waitUntil([&] { return model().status().kind() == ReviewStatus::Kind::success; }));
    EXPECT_EQ(workspace()->selectedTab(), WorkspaceTab::results);
    ASSERT_TRUE(flowchartDrawn());
    // Every stage and the summary went to the custom provider with the stored key.
    EXPECT_EQ(fake.requestCount(), 6);
    EXPECT_EQ(fake.requests().first().header("authorization"), "Bearer sk-end-to-end");
    ASSERT_TRUE(WebTest::waitUntil(
        [&] { return records().size() == 1 && records().first().status == HistoryRecord::Status::completed; }));
    const HistoryRecord stored = records().first();
    EXPECT_EQ(stored.title, u"text"_s);

    // Quit and start again: the review is in the history, selected and shown with its result.
    app->window().close();
    launch();
    ASSERT_TRUE(WebTest::waitUntil([&] { return records().size() == 1; }));
    auto *list = find<QListView>(u"historyList"_s);
    ASSERT_EQ(list->model()->rowCount(), 1);
    EXPECT_EQ(list->model()->index(0, 0).data().toString(), u"text"_s);
    ASSERT_TRUE(WebTest::waitUntil([&] { return model().status().kind() == ReviewStatus::Kind::success; }));
    EXPECT_EQ(model().status().result()->outputs, stored.reviewResult->outputs);
    workspace()->setSelectedTab(WorkspaceTab::results);
    EXPECT_TRUE(flowchartDrawn());
}

TEST_F(EndToEnd, chatAboutTheReviewStopASecondAnswerAndFindBothTurnsAfterARestart)
{
    // The review's requests are answered with one JSON body (as a service that does not stream would);
    // the chat's stream: the first answer is whole, the second stops after its first piece.
    int chats = 0;
    fake.setHandler([&](const FakeChatService::Request &request) {
        if (isReviewRequest(request)) {
            if (request.lastUserContent().contains(u"mermaid 格式"_s))
                return Response::completion(u"```mermaid\nflowchart TD\n  A[甲方付款] --> B[乙方交付]\n```"_s);
            return Response::completion(u"## 审核\n- 付款条款清楚。"_s);
        }
        const auto event = [](const char *key, const QString &text) -> QByteArray {
            return "data: {\"choices\":[{\"delta\":{\"" + QByteArray(key) + "\":\"" + text.toUtf8() + "\"}}]}";
        };
        if (++chats == 1)
            return Response::sse({event("reasoning_content", u"先看付款条款。"_s), event("content", u"租金按月"_s),
                                  event("content", u"支付。"_s), "data: [DONE]"},
                                 "\n", 5, 2);
        Response partial = Response::sse({event("content", u"押金条款"_s)}, "\n", 4096);
        partial.stall = true;
        return partial;
    });
    launch();
    runReview();
    ASSERT_TRUE(WebTest::waitUntil(
        [&] { return records().size() == 1 && records().first().status == HistoryRecord::Status::completed; }));

    workspace()->setSelectedTab(WorkspaceTab::conversation);
    auto *chat = find<ConversationView>(u"conversationView"_s);
    ASSERT_NE(chat, nullptr);
    auto *field = find<QPlainTextEdit>(u"questionField"_s);
    auto *send = find<QToolButton>(u"sendButton"_s);
    field->insertPlainText(u"租金怎么付？"_s); // typed (keyClicks takes ASCII only)
    QTest::keyClick(field, Qt::Key_Return);
    ConversationViewModel &vm = chat->viewModel();
    ASSERT_TRUE(WebTest::waitUntil([&] { return !vm.isWaitingResponse(); }));
    EXPECT_EQ(vm.currentConversation()->messages.last().content, u"租金按月支付。"_s);

    field->insertPlainText(u"押金能退吗？"_s);
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(WebTest::waitUntil([&] { return vm.currentConversation()->messages.last().content == u"押金条款"_s; }));
    QTest::mouseClick(send, Qt::LeftButton); // stop
    EXPECT_FALSE(vm.isWaitingResponse());
    EXPECT_TRUE(WebTest::waitUntil([&] { return fake.inFlight() == 0; })); // nothing keeps downloading
    const auto stored = [&] {
        const std::optional<ReviewResult> &result = records().first().reviewResult;
        if (!result || result->conversations.sessions.isEmpty())
            return QStringList();
        QStringList texts;
        for (const ConversationMessage &message : result->conversations.sessions.first().messages)
            texts.append(message.content);
        return texts;
    };
    const QStringList turns = {u"租金怎么付？"_s, u"租金按月支付。"_s, u"押金能退吗？"_s, u"押金条款"_s};
    ASSERT_TRUE(WebTest::waitUntil([&] { return stored() == turns; }));

    // Quit and start again: the review, its result and both chat turns are there.
    app->window().close();
    launch();
    ASSERT_TRUE(WebTest::waitUntil([&] { return records().size() == 1 && stored() == turns; }));
    ASSERT_TRUE(WebTest::waitUntil([&] { return model().status().kind() == ReviewStatus::Kind::success; }));
    workspace()->setSelectedTab(WorkspaceTab::conversation);
    auto *again = find<ConversationView>(u"conversationView"_s);
    ASSERT_NE(again, nullptr);
    ASSERT_TRUE(again->viewModel().currentConversation().has_value());
    EXPECT_EQ(again->viewModel().currentConversation()->messages.size(), 4);
    EXPECT_EQ(again->viewModel().currentConversation()->title, u"租金怎么付？"_s);
}

// Settings → Language → Save while an answer streams: the screens are re-labelled in place; the
// answer goes on and is saved, the typed question stays, and no result page loads again.
TEST_F(EndToEnd, switchingTheLanguageWhileAnAnswerStreamsLosesNothing)
{
    fake.setHandler([&](const FakeChatService::Request &request) {
        if (isReviewRequest(request)) {
            if (request.lastUserContent().contains(u"mermaid 格式"_s))
                return Response::completion(u"```mermaid\nflowchart TD\n  A[甲方付款] --> B[乙方交付]\n```"_s);
            return Response::completion(u"## 审核\n- 付款条款清楚。"_s);
        }
        QList<QByteArray> lines;
        for (int i = 0; i < 40; ++i)
            lines.append("data: {\"choices\":[{\"delta\":{\"content\":\"第" + QByteArray::number(i) + "段。\"}}]}");
        lines.append("data: [DONE]");
        return Response::sse(lines, "\n", 64, 40);
    });
    launch();
    runReview();
    ASSERT_TRUE(WebTest::waitUntil(
        [&] { return records().size() == 1 && records().first().status == HistoryRecord::Status::completed; }));
    ASSERT_TRUE(flowchartDrawn());
    auto *section = qobject_cast<MermaidSectionView *>(workspace()->resultsView()->tabContent(ResultTab::flowchart));
    QSignalSpy reloads(section->diagramView()->page(), &QWebEnginePage::loadStarted);

    workspace()->setSelectedTab(WorkspaceTab::conversation);
    auto *chat = find<ConversationView>(u"conversationView"_s);
    auto *field = find<QPlainTextEdit>(u"questionField"_s);
    field->insertPlainText(u"租金怎么付？"_s);
    QTest::keyClick(field, Qt::Key_Return);
    ConversationViewModel &vm = chat->viewModel();
    ASSERT_TRUE(WebTest::waitUntil([&] {
        return vm.isWaitingResponse() && vm.currentConversation()->messages.last().content.contains(u"第1段"_s);
    }));
    field->insertPlainText(u"押金呢"_s); // the next question, typed while the answer streams

    // Settings → Language → English → Save, with the mouse, as a person does.
    QTest::mouseClick(find<QToolButton>(u"workspaceSettingsButton"_s), Qt::LeftButton);
    QPointer<SettingsSheetView> sheet = app->window().findChild<SettingsSheetView *>();
    ASSERT_TRUE(WebTest::waitUntil([&] { return sheet && sheet->isVisible(); }));
    auto *tabs = sheet->findChild<QTabBar *>(u"settingsTabs"_s);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(int(SettingsSheetView::Tab::language)).center());
    auto *english = sheet->findChild<QRadioButton *>(u"languageChoice-en"_s);
    ASSERT_TRUE(english && english->isVisible());
    QTest::mouseClick(english, Qt::LeftButton, {}, QPoint(8, english->height() / 2));
    QTest::mouseClick(sheet->findChild<QPushButton *>(u"saveButton"_s), Qt::LeftButton);
    ASSERT_TRUE(
        WebTest::waitUntil([&] { return L::current == AppLanguage::english && (!sheet || !sheet->isVisible()); }));
    EXPECT_TRUE(vm.isWaitingResponse()) << "the answer goes on";
    EXPECT_EQ(find<ConversationView>(u"conversationView"_s), chat) << "re-labelled, not built again";
    EXPECT_EQ(field->toPlainText(), u"押金呢"_s);
    EXPECT_EQ(find<QPushButton>(u"newReviewButton"_s)->text(), u"New Review"_s);
    EXPECT_EQ(workspace()->selectedTab(), WorkspaceTab::conversation);

    ASSERT_TRUE(WebTest::waitUntil([&] { return !vm.isWaitingResponse(); }));
    EXPECT_TRUE(vm.currentConversation()->messages.last().content.endsWith(u"第39段。"_s));
    ASSERT_TRUE(WebTest::waitUntil([&] {
        const std::optional<ReviewResult> &result = records().first().reviewResult;
        return result && !result->conversations.sessions.isEmpty() &&
               !result->conversations.sessions.first().messages.isEmpty() &&
               result->conversations.sessions.first().messages.last().content.endsWith(u"第39段。"_s);
    }));
    EXPECT_EQ(field->toPlainText(), u"押金呢"_s);
    EXPECT_EQ(reloads.count(), 0) << "result pages are not loaded again";
}

// The flowchart always draws: a typical broken answer (code fenced between sentences, brackets
// inside a label, `end` as an id) is repaired on our side, with no model call.
TEST_F(EndToEnd, aTypicalBrokenFlowchartDrawsWithoutAskingTheModel)
{
    fake.setHandler([&](const FakeChatService::Request &request) {
        const QString prompt = request.lastUserContent();
        if (prompt.contains(u"mermaid 格式"_s))
            return Response::completion(u"以下是流程图：\n```mermaid\nflowchart TD\n  A[甲方支付预付款(30%)] --> "
                                        u"B[乙方交付]\n  B --> end[合同履行完毕]\n```\n以上流程供参考。"_s);
        return Response::completion(u"## 审核\n- 付款条款清楚。"_s);
    });
    launch();
    runReview();
    ASSERT_TRUE(WebTest::waitUntil([&] { return model().status().kind() == ReviewStatus::Kind::success; }));
    EXPECT_TRUE(WebTest::waitUntil([&] { return flowchartShows(u"甲方支付预付款(30%)"_s); }));
    EXPECT_TRUE(WebTest::waitUntil([&] { return flowchartShows(u"合同履行完毕"_s); }));
    EXPECT_EQ(fake.requestCount(), 6);
}

// Code that still does not parse gets one round with the model; the code that drew is stored
// beside the model's own answer and drawn after a restart without asking again.
TEST_F(EndToEnd, aHopelessFlowchartIsRepairedByTheModelOnceAndKept)
{
    int repairs = 0;
    const QString hopeless = u"flowchart TD\n  A[[[ --> ((B"_s;
    fake.setHandler([&](const FakeChatService::Request &request) {
        const QString prompt = request.lastUserContent();
        if (prompt.contains(u"无法解析"_s)) {
            ++repairs;
            return Response::completion(u"```mermaid\nflowchart TD\n  X[模型修复] --> Y[已绘制]\n```"_s);
        }
        if (prompt.contains(u"mermaid 格式"_s))
            return Response::completion(hopeless);
        Response answer = Response::completion(u"## 审核\n- 付款条款清楚。"_s);
        // The summary comes late, so the flowchart has failed to draw while the review still
        // runs: its repair waits for the result, which is where the repaired code is kept.
        if (prompt.contains(u"为业务部门起草"_s))
            answer.delayMs = 1500;
        return answer;
    });
    launch();
    runReview();
    ASSERT_TRUE(WebTest::waitUntil([&] {
        auto *section =
            qobject_cast<MermaidSectionView *>(workspace()->resultsView()->tabContent(ResultTab::flowchart));
        return section && section->state() == MermaidSectionView::State::failed;
    }));
    EXPECT_TRUE(model().status().isLoading());
    EXPECT_EQ(repairs, 0) << "no repair round before the result exists";
    ASSERT_TRUE(WebTest::waitUntil([&] { return model().status().kind() == ReviewStatus::Kind::success; }));
    ASSERT_TRUE(WebTest::waitUntil([&] { return flowchartShows(u"模型修复"_s); }));
    EXPECT_EQ(repairs, 1);
    ASSERT_TRUE(WebTest::waitUntil([&] {
        return !records().isEmpty() && records().first().reviewResult &&
               records().first().reviewResult->outputs.mermaidFlowchartRepaired.has_value();
    }));
    EXPECT_EQ(records().first().reviewResult->outputs.mermaidFlowchart, hopeless) << "the original is kept";

    app->window().close();
    launch();
    ASSERT_TRUE(WebTest::waitUntil([&] { return model().status().kind() == ReviewStatus::Kind::success; }));
    workspace()->setSelectedTab(WorkspaceTab::results);
    EXPECT_TRUE(WebTest::waitUntil([&] { return flowchartShows(u"模型修复"_s); }));
    EXPECT_EQ(repairs, 1) << "not asked again after a restart";
}

// A stage that fails once shows its failure in its own tab; "Retry this stage" sends that one
// request and the review completes. A key the service refuses ends the review on the failure
// page, and the entry stays a draft.
TEST_F(EndToEnd, aStageFailingOnceIsRetriedAloneAndARefusedKeyEndsTheReview)
{
    int flowchartFailures = 1;
    bool refuseKey = false;
    fake.setHandler([&](const FakeChatService::Request &request) {
        if (refuseKey)
            return Response::json(401, R"({"error":{"message":"Authentication Fails"}})");
        if (request.lastUserContent().contains(u"mermaid 格式"_s) && flowchartFailures-- > 0)
            return Response::json(500, R"({"error":{"message":"stage broke"}})");
        return Response::completion(u"ok"_s);
    });
    launch();
    runReview();
    ASSERT_TRUE(WebTest::waitUntil(
        [&] { return model().stageProgress(ReviewPipeline::Stage::flowchart).state == StageProgress::State::failed; }));
    EXPECT_EQ(workspace()->selectedTab(), WorkspaceTab::results);
    QWidget *flowchartStage = find<QWidget>(u"stageStatus_0"_s);
    auto *retry = flowchartStage->findChild<QPushButton *>(u"retryStageButton"_s);
    ASSERT_TRUE(WebTest::waitUntil([&] { return retry->isVisible(); }));
    EXPECT_EQ(flowchartStage->findChild<QLabel *>(u"stageDetail"_s)->text(), u"「流程图生成」阶段失败：stage broke"_s);
    ASSERT_TRUE(WebTest::waitUntil([&] { return fake.requestCount() == 5 && fake.inFlight() == 0; }));
    retry->click();
    ASSERT_TRUE(WebTest::waitUntil([&] { return model().status().kind() == ReviewStatus::Kind::success; }));
    EXPECT_EQ(fake.requestCount(), 7);
    ASSERT_TRUE(WebTest::waitUntil(
        [&] { return records().size() == 1 && records().first().status == HistoryRecord::Status::completed; }));

    refuseKey = true;
    find<QPushButton>(u"newReviewButton"_s)->click();
    // The new entry is made by the history store; the wizard is fresh once it is selected.
    HistoryShell &shell = app->window().shellView()->shell();
    ASSERT_TRUE(WebTest::waitUntil(
        [&] { return shell.activeRecord() && shell.activeRecord()->status == HistoryRecord::Status::draft; }));
    runReview();
    ASSERT_TRUE(WebTest::waitUntil([&] { return model().status().kind() == ReviewStatus::Kind::failure; }));
    auto *failure = find<QLabel>(u"resultsFailureText"_s);
    EXPECT_TRUE(failure->isVisible());
    EXPECT_EQ(failure->text(), u"模型服务拒绝了请求：Authentication Fails。所有阶段均未完成。"_s);
    EXPECT_TRUE(find<QPushButton>(u"retryButton"_s)->isVisible());
    EXPECT_TRUE(find<QPushButton>(u"failureSettingsButton"_s)->isVisible());
    ASSERT_TRUE(WebTest::waitUntil([&] { return records().size() == 2; }));
    EXPECT_EQ(records().first().status, HistoryRecord::Status::draft);
    EXPECT_EQ(records().first().title, u"text"_s);
}

// A model server on this machine, no key: the confirm step says the contract stays here, no
// request carries a key, every stage streams, and the overview tab shows the first part of its
// answer while the rest is still being written; the stored review is the whole answer.
TEST_F(EndToEnd, aLocalServerWithoutAKeyStreamsTheReviewAndSaysTheContractStaysHere)
{
    CredentialsStorage keyring(CredentialsStorage::defaultFileURL(), keyService);
    auto clearing = keyring.clear();
    QCoro::waitFor(std::move(clearing));
    const QString firstPart = u"## 合同概览\n\n本合同为房屋租赁合同，"_s;
    const QString rest = u"租期一年，租金按月支付。"_s;
    fake.setHandler([&](const FakeChatService::Request &request) {
        const QString prompt = request.lastUserContent();
        if (prompt.contains(u"mermaid 格式"_s))
            return Response::answerPieces({u"```mermaid\nflowchart TD\n"_s, u"  A[甲方付款] --> B[乙方交付]\n```"_s});
        if (prompt.contains(u"客观总结合同的基本内容"_s))
            // The rest comes long after the first part: long enough to see the part on screen.
            return Response::answerPieces({firstPart, rest}, {0, 6000});
        return Response::answerPieces({u"## 审核\n"_s, u"- 付款条款清楚。"_s});
    });
    launch(false);
    ASSERT_TRUE(app->state().credentials().apiKey.isEmpty());
    runReview([&] {
        auto *destination = find<IconLabel>(u"confirmDestinationLabel"_s);
        ASSERT_NE(destination, nullptr);
        EXPECT_TRUE(destination->isVisible());
        EXPECT_EQ(destination->text(), u"本机模型：合同不会离开这台电脑"_s);
    });

    // The user opens the overview while the review runs.
    ReviewResultsView *results = workspace()->resultsView();
    QList<std::pair<QString, StageProgress::State>> shownTexts;
    QObject::connect(results, &ReviewResultsView::tabTextShown, results, [&](ResultTab tab, const QString &text) {
        if (tab == ResultTab::overview)
            shownTexts.append({text, model().stageProgress(ReviewPipeline::Stage::contractOverview).state});
    });
    auto *overviewButton = find<QAbstractButton>(u"resultTab_1"_s);
    ASSERT_TRUE(WebTest::waitUntil([&] { return overviewButton->isVisible() && !overviewButton->rect().isEmpty(); }));
    QTest::mouseClick(overviewButton, Qt::LeftButton);
    ASSERT_TRUE(WebTest::waitUntil([&] { return !shownTexts.isEmpty(); }));
    EXPECT_EQ(shownTexts.first(), std::pair(firstPart, StageProgress::State::running));
    EXPECT_TRUE(find<QWidget>(u"stageStatus_1"_s)->isVisible());
    auto *overviewPage = qobject_cast<LazyWebView *>(results->tabContent(ResultTab::overview));
    ASSERT_NE(overviewPage, nullptr);
    EXPECT_TRUE(WebTest::waitForScript(
        overviewPage->page(), u"document.getElementById('content').textContent.includes('本合同为房屋租赁合同')"
                              u" && !document.getElementById('content').textContent.includes('租期一年')"_s));

    ASSERT_TRUE(WebTest::waitUntil([&] { return model().status().kind() == ReviewStatus::Kind::success; }, 30000));
    EXPECT_TRUE(WebTest::waitForScript(overviewPage->page(),
                                       u"document.getElementById('content').textContent.includes('租期一年')"_s));
    EXPECT_FALSE(find<QWidget>(u"stageStatus_1"_s)->isVisible());
    EXPECT_EQ(model().status().result()->outputs.contractOverview, QString(firstPart + rest).trimmed());
    ASSERT_EQ(fake.requestCount(), 6);
    for (const FakeChatService::Request &request : fake.requests()) {
        EXPECT_TRUE(request.header("authorization").isEmpty());
        EXPECT_TRUE(request.json.value(u"stream"_s).toBool());
    }
    ASSERT_TRUE(flowchartDrawn());
    ASSERT_TRUE(WebTest::waitUntil(
        [&] { return records().size() == 1 && records().first().status == HistoryRecord::Status::completed; }));
    EXPECT_EQ(records().first().reviewResult->outputs, model().status().result()->outputs);
}

// The data folder on a full disk: the review completes and stays on screen, and the window says
// the history could not be saved, and why; closing the window asks first (Cancel keeps it open);
// once there is room again, Retry Now saves it and the band goes; closing then asks nothing, and
// the review is there after a restart.
TEST_F(EndToEnd, aHistoryThatCannotBeSavedIsSaidAskedAboutAndSavedOnceThereIsRoom)
{
    FullFilesystem disk(AppPaths::applicationSupportDirectory());
    launch();
    disk.fill();
    runReview();
    ASSERT_TRUE(WebTest::waitUntil([&] { return model().status().kind() == ReviewStatus::Kind::success; }));
    EXPECT_EQ(workspace()->selectedTab(), WorkspaceTab::results);
    auto *banner = find<QWidget>(u"saveFailureBanner"_s);
    ASSERT_TRUE(WebTest::waitUntil([&] { return banner->isVisible(); }));
    // The system's reason in Qt's own words for it, which the app shows in the interface language.
    const QString reason =
        QCoreApplication::translate("QIODevice", disk.isTmpfs() ? "No space left on device" : "File too large");
    EXPECT_EQ(find<QLabel>(u"saveFailureText"_s)->text(),
              u"历史记录未能保存：%1。结果仍在窗口中，问题解决后会自动重试。"_s.arg(reason));
    EXPECT_NE(reason, disk.isTmpfs() ? u"No space left on device"_s : u"File too large"_s);
    ASSERT_TRUE(WebTest::waitUntil([&] { return !records().isEmpty(); }));
    EXPECT_EQ(records().first().status, HistoryRecord::Status::completed);

    // The window's close button sends the same close event.
    app->window().close();
    QMessageBox *alert = nullptr;
    ASSERT_TRUE(WebTest::waitUntil([&] {
        alert = app->window().findChild<QMessageBox *>(u"unsavedQuitAlert"_s);
        return alert && alert->isVisible();
    }));
    EXPECT_EQ(alert->text(), u"历史记录尚未保存，仍要退出吗？"_s);
    QTest::mouseClick(alert->findChild<QPushButton *>(u"cancelQuitButton"_s), Qt::LeftButton);
    ASSERT_TRUE(WebTest::waitUntil([&] { return !app->window().findChild<QMessageBox *>(u"unsavedQuitAlert"_s); }));
    EXPECT_TRUE(app->window().isVisible());

    disk.release();
    QTest::mouseClick(find<QPushButton>(u"retrySaveButton"_s), Qt::LeftButton);
    ASSERT_TRUE(WebTest::waitUntil([&] { return !banner->isVisible(); }));
    app->window().close();
    EXPECT_FALSE(app->window().isVisible());
    EXPECT_EQ(app->window().findChild<QMessageBox *>(u"unsavedQuitAlert"_s), nullptr);

    launch();
    ASSERT_TRUE(WebTest::waitUntil([&] { return records().size() == 1; }));
    EXPECT_EQ(records().first().status, HistoryRecord::Status::completed);
    EXPECT_EQ(records().first().title, u"text"_s);
    app.reset(); // before the disk goes
}

// A scanned contract: the user accepts the offer, watches the page go by, reviews the recognised
// text and asks about it. Every prompt of the review and the chat's context tell the model, just
// before the contract, that its text came from recognition.
TEST_F(EndToEnd, aScannedContractIsRecognisedReviewedAndDiscussed)
{
    const QString note = u"以下合同文本由本机文字识别（OCR）从扫描件中读出"_s;
    fake.setHandler([&](const FakeChatService::Request &request) {
        if (!isReviewRequest(request))
            return Response::sse({"data: {\"choices\":[{\"delta\":{\"content\":\"ok\"}}]}", "data: [DONE]"}, "\n");
        return Response::completion(u"## 审核\n- 付款条款清楚。"_s);
    });
    const QString scan = home.path() + u"/扫描合同.pdf"_s;
    ASSERT_TRUE(writeContractPdf(scan, {FixturePage{englishContractPage()}}));
    launch();
    find<QPushButton>(u"selectFileButton"_s)->click();
    ASSERT_TRUE(FileDialogDriver::choose(scan));
    auto *recognise = find<QPushButton>(u"recogniseButton"_s);
    ASSERT_TRUE(WebTest::waitUntil([&] { return recognise->isVisible(); }));
    QTest::mouseClick(recognise, Qt::LeftButton);
    EXPECT_TRUE(find<QLabel>(u"recognitionProgressLabel"_s)->isVisible());
    ASSERT_TRUE(WebTest::waitUntil([&] { return model().loadedDocument().has_value(); }));
    EXPECT_TRUE(model().loadedDocument()->textRecognised);
    const QString recognised = model().loadedDocument()->text;
    for (int step = 0; step < 3; ++step)
        QTest::mouseClick(find<QPushButton>(u"nextButton"_s), Qt::LeftButton);
    QTest::mouseClick(find<QPushButton>(u"submitButton"_s), Qt::LeftButton);
    ASSERT_TRUE(WebTest::waitUntil(
        [&] { return records().size() == 1 && records().first().status == HistoryRecord::Status::completed; }));
    ASSERT_EQ(fake.requestCount(), 6);
    for (const FakeChatService::Request &request : fake.requests()) {
        const QString prompt = request.lastUserContent();
        EXPECT_LT(prompt.indexOf(note), prompt.indexOf(recognised));
        EXPECT_GE(prompt.indexOf(note), 0);
    }
    EXPECT_EQ(records().first().contractText, recognised);

    workspace()->setSelectedTab(WorkspaceTab::conversation);
    auto *field = find<QPlainTextEdit>(u"questionField"_s);
    field->insertPlainText(u"付款期限是多久？"_s);
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(WebTest::waitUntil([&] { return fake.requestCount() == 7 && fake.inFlight() == 0; }));
    const QString context = fake.requests().last().systemContent();
    EXPECT_GE(context.indexOf(note), 0);
    EXPECT_LT(context.indexOf(note), context.indexOf(recognised));
}
