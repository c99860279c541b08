/*
 * Tests SettingsViewModel without widgets, against the fixture's real settings store, keyring and
 * fake chat service. load() copies the application state into editable fields. The setters change
 * those fields, and hasChanges, canTestConnection and canFetchModels are derived from the trimmed
 * values. saveChanges writes the settings file and the keyring and updates AppState.
 * testConnection and fetchModels only send requests. The fixture loads the model once at
 * construction, so tests that store values first must call load() again.
 */
#include "settings/SettingsViewModel.h"
#include "SettingsTestSupport.h"
#include "core/ReviewError.h"
#include "engine/ChatCompletionPayload.h"

#include <QJsonArray>
#include <QSignalSpy>

using namespace Qt::StringLiterals;
using namespace engine_test;

namespace {

class SettingsViewModelTest : public SettingsFixture
{
protected:
    // Loaded from the fixture's fresh state: empty settings and no key, so nothing counts as
    // changed at the start.
    SettingsViewModelTest() { model.load(state.get()); }

    // A result without a value counts as a failed save.
    bool save() { return run(model.saveChanges())->value.value_or(false); }
    void test() { run(model.testConnection()); }

    // Sets the mode and all three provider fields but leaves the key alone.
    void useCustom(const Settings::Provider &provider)
    {
        model.setProviderMode(provider.mode);
        model.setBaseURL(provider.baseURL);
        model.setChatModel(provider.chatModel);
        model.setReasonerModel(provider.reasonerModel);
    }

    SettingsViewModel model;
};

// The error every incomplete custom save must produce.
const QString fillInMessage = u"请填写 Base URL、审核模型和对话模型后再保存。"_s;

} // namespace

TEST_F(SettingsViewModelTest, loadCopiesTheStoredValuesAndNothingIsChanged)
{
    state->setSettings({AppLanguage::english, fakeProvider()});
    // Stored after setSettings and before reloading, so load() sees both the settings and the key.
    storeKey(u"sk-stored"_s);
    model.load(state.get());
    EXPECT_EQ(model.apiKey(), u"sk-stored"_s);
    EXPECT_EQ(model.language(), AppLanguage::english);
    EXPECT_EQ(model.providerMode(), Settings::ProviderMode::custom);
    EXPECT_EQ(model.baseURL(), fakeProvider().baseURL);
    EXPECT_FALSE(model.hasChanges());
    // A stored key and a complete custom provider are enough to test without editing anything.
    EXPECT_TRUE(model.canTestConnection());
    EXPECT_TRUE(model.testResults().isEmpty());
    EXPECT_FALSE(model.inlineMessage().has_value());
}

TEST_F(SettingsViewModelTest, deepSeekModeIgnoresTheCustomFieldsForSaveAndTest)
{
    // In the default built-in mode, blank or odd custom fields neither block the inputs check nor
    // change the provider in force.
    model.setBaseURL(u"   "_s);
    model.setChatModel(u"gpt-4o-mini"_s);
    model.setReasonerModel(QString());
    EXPECT_TRUE(model.hasProviderInputs());
    EXPECT_EQ(model.effectiveProvider(), Settings::Provider());
    // Fields that differ but are not in force are no change.
    EXPECT_FALSE(model.hasChanges());

    // The key alone is a change that can be saved, and the saved provider remains the default.
    model.setApiKey(u"sk-new"_s);
    ASSERT_TRUE(save());
    EXPECT_EQ(storedSettings().provider, Settings::Provider());
    EXPECT_EQ(state->settings().provider, Settings::Provider());
}

TEST_F(SettingsViewModelTest, customModeNeedsAllThreeFieldsAndBlanksDoNotCount)
{
    useCustom(fakeProvider());
    EXPECT_TRUE(model.hasProviderInputs());
    model.setApiKey(u"sk-1"_s);
    // Spaces, a newline with a tab, and a null string all count as blank.
    for (const auto &blank : {u"   "_s, u"\n\t"_s, QString()}) {
        useCustom(fakeProvider());
        model.setBaseURL(blank);
        EXPECT_FALSE(model.hasProviderInputs());
        EXPECT_FALSE(model.canTestConnection());
        EXPECT_FALSE(save());
        EXPECT_EQ(model.inlineMessage(), InlineMessage::error(fillInMessage));

        // A blank reasoner model fails the check in the same way as a blank base URL.
        useCustom(fakeProvider(u"m"_s, blank));
        EXPECT_FALSE(model.hasProviderInputs());
    }
    // Every save above failed, so neither the settings, nor the keyring, nor the state picked up
    // the key set earlier.
    EXPECT_EQ(storedSettings(), Settings());
    EXPECT_EQ(storedKey(), QString());
    EXPECT_EQ(state->credentials().apiKey, QString());
}

// A blank key: DeepSeek's service cannot be tested without one; a custom service (a model server
// that takes none) is tested without an Authorization header.
TEST_F(SettingsViewModelTest, aCustomServiceIsTestedWithoutAKey)
{
    // In built-in mode a whitespace-only key is no key, so the test stays disabled. In custom mode
    // the same key allows it.
    model.setApiKey(u" "_s);
    EXPECT_FALSE(model.canTestConnection());
    useCustom(fakeProvider());
    model.setApiKey(u" "_s);
    ASSERT_TRUE(model.canTestConnection());
    fake.setHandler(
        [](const FakeChatService::Request &) { return FakeChatService::Response::completion(u"连接成功"_s); });
    test();
    // One request per model, and none of them carries an authorization header.
    ASSERT_EQ(fake.requestCount(), 2);
    for (const FakeChatService::Request &request : fake.requests())
        EXPECT_FALSE(request.headers.contains("authorization"));
    ASSERT_EQ(model.testResults().size(), 2);
    EXPECT_TRUE(model.testResults()[0].status.isSuccess());
}

// Fetch Models reads the listing of the address in the field (not yet saved): the names are
// offered, or the failure is said.
TEST_F(SettingsViewModelTest, theModelsOfTheServiceInTheFieldsAreFetched)
{
    EXPECT_FALSE(model.canFetchModels()); // DeepSeek's own service: its two models are set
    useCustom(fakeProvider());
    ASSERT_TRUE(model.canFetchModels());
    fake.setHandler([](const FakeChatService::Request &request) {
        if (request.path.endsWith("/models"))
            return FakeChatService::Response::json(200, R"({"data": [{"id": "qwen2.5:7b"}, {"id": "llama3"}]})");
        return FakeChatService::Response::json(404, "");
    });
    // Names come back sorted, not in the order the service sent them. Fetching saves nothing.
    run(model.fetchModels());
    EXPECT_EQ(model.availableModels(), (QStringList{u"llama3"_s, u"qwen2.5:7b"_s}));
    EXPECT_EQ(model.inlineMessage(),
              InlineMessage::success(u"已获取 2 个模型：在审核模型和对话模型中输入即可选择。"_s));
    EXPECT_EQ(storedSettings(), Settings());

    // A body that is not a model listing produces an error message, and the fetching flag is
    // cleared after the failure too.
    fake.setHandler([](const FakeChatService::Request &) { return FakeChatService::Response::json(200, "oops"); });
    run(model.fetchModels());
    EXPECT_EQ(model.inlineMessage(),
              InlineMessage::error(u"未能获取模型列表：服务没有给出可读的模型列表（GET /models）。"_s));
    EXPECT_FALSE(model.isFetchingModels());
}

TEST_F(SettingsViewModelTest, theCustomProviderIsSavedTrimmed)
{
    // Leading and trailing spaces, tabs and newlines around each field are dropped on save.
    useCustom({Settings::ProviderMode::custom, u"  http://127.0.0.1:8080/v1 \n"_s, u" review "_s, u"\tchat\n"_s});
    ASSERT_TRUE(save());
    const Settings::Provider expected{Settings::ProviderMode::custom, u"http://127.0.0.1:8080/v1"_s, u"review"_s,
                                      u"chat"_s};
    EXPECT_EQ(storedSettings().provider, expected);
    EXPECT_EQ(state->settings().provider, expected);
    // The mode is written to the preferences file as the text custom.
    EXPECT_EQ(defaults.value(u"provider_mode"_s).toString(), u"custom"_s);
    EXPECT_EQ(model.inlineMessage(), InlineMessage::success(u"设置已保存。"_s));
    EXPECT_FALSE(model.hasChanges());
}

TEST_F(SettingsViewModelTest, theTrimmedKeyDecidesChangesAndIsWhatIsStored)
{
    storeKey(u"sk-abc"_s);
    model.load(state.get());
    // After trimming, the key equals the stored one, so this is no change.
    model.setApiKey(u"  sk-abc \r\n"_s);
    EXPECT_FALSE(model.hasChanges());

    model.setApiKey(u"\n sk-pasted-with-a-line-break\n"_s);
    EXPECT_TRUE(model.hasChanges());
    ASSERT_TRUE(save());
    EXPECT_EQ(storedKey(), u"sk-pasted-with-a-line-break"_s);
    EXPECT_EQ(state->credentials().apiKey, u"sk-pasted-with-a-line-break"_s);
    // The key lives in the keyring only, never in the preferences.
    for (const QString &key : defaults.allKeys())
        EXPECT_FALSE(defaults.value(key).toString().contains(u"sk-pasted"_s)) << key.toStdString();
}

TEST_F(SettingsViewModelTest, anEmptyKeyRemovesTheStoredOne)
{
    storeKey(u"sk-old"_s);
    model.load(state.get());
    // A whitespace-only key trims to empty, which differs from the stored key, and saving it
    // deletes the stored one.
    model.setApiKey(u"  \n"_s);
    EXPECT_TRUE(model.hasChanges());
    ASSERT_TRUE(save());
    EXPECT_EQ(storedKey(), QString());
    EXPECT_EQ(state->credentials().apiKey, QString());
}

TEST_F(SettingsViewModelTest, changingOnlyTheLanguageIsAChangeThatSwitchesTheInterface)
{
    EXPECT_FALSE(model.hasChanges());
    model.setLanguage(AppLanguage::english);
    EXPECT_TRUE(model.hasChanges());

    QSignalSpy languageChanged(state.get(), &AppState::languageChanged);
    AppLanguage languageSeen = AppLanguage::chinese;
    // Records L::current at the moment the signal fires, which proves the language is switched
    // before languageChanged is emitted.
    QObject::connect(state.get(), &AppState::languageChanged, [&] { languageSeen = L::current; });
    ASSERT_TRUE(save());
    EXPECT_EQ(L::current, AppLanguage::english);
    EXPECT_EQ(languageChanged.count(), 1);
    // Screens that redraw on the signal already read the new language.
    EXPECT_EQ(languageSeen, AppLanguage::english);
    EXPECT_EQ(defaults.value(u"app_language"_s).toString(), u"en"_s);
    // The save messages are Chinese in both languages.
    EXPECT_EQ(model.inlineMessage(), InlineMessage::success(u"设置已保存。"_s));
    EXPECT_FALSE(model.hasChanges());

    // A save that keeps the language does not announce a switch.
    model.setApiKey(u"sk-x"_s);
    // Saving only a key leaves the language as it was, so the signal count stays at 1.
    ASSERT_TRUE(save());
    EXPECT_EQ(languageChanged.count(), 1);
}

TEST_F(SettingsViewModelTest, withoutTheStateNothingIsStoredOrSent)
{
    // Never loaded, so it has no state to store into.
    SettingsViewModel orphan;
    orphan.setApiKey(u"sk-1"_s);
    EXPECT_TRUE(orphan.hasChanges());
    // value_or(true) makes a missing result fail the expectation, so the save must return an
    // explicit false.
    EXPECT_FALSE(run(orphan.saveChanges())->value.value_or(true));
    EXPECT_EQ(orphan.inlineMessage(), InlineMessage::error(u"内部状态未准备就绪，请稍后重试。"_s));
    run(orphan.testConnection());
    EXPECT_EQ(orphan.inlineMessage(), InlineMessage::error(u"内部状态未准备就绪，请稍后重试。"_s));
    EXPECT_EQ(fake.requestCount(), 0);
}

TEST_F(SettingsViewModelTest, aMisspelledReasonerGivesSuccessThenFailureEvenWhenTheFailureArrivesFirst)
{
    L::current = AppLanguage::english; // the test prompt stays Chinese whatever the interface says
    useCustom(fakeProvider(u"review-model"_s, u"chat-modle"_s));
    model.setApiKey(u" sk-test \n"_s);
    // The check on maxInFlight below confirms both requests were in the service at the same time.
    fake.holdUntilInFlight(2);
    fake.setHandler([](const FakeChatService::Request &request) {
        if (request.json.value(u"model"_s).toString() == u"review-model") {
            FakeChatService::Response slow = FakeChatService::Response::completion(u"连接成功"_s);
            // The review model answers 300 ms late, so the reasoner's failure arrives first. The
            // results must still follow field order.
            slow.delayMs = 300;
            return slow;
        }
        return FakeChatService::Response::json(404, R"({"error":{"message":"Model Not Exist"}})");
    });
    QSignalSpy changed(&model, &SettingsViewModel::changed);
    model.testConnection();
    EXPECT_TRUE(model.isTestingConnection());
    EXPECT_FALSE(model.canTestConnection());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.isTestingConnection(); }, waitLimitMs));

    EXPECT_EQ(fake.maxInFlight(), 2);
    const QList<ModelTestResult> results = model.testResults();
    ASSERT_EQ(results.size(), 2);
    EXPECT_EQ(results[0].modelName, u"review-model"_s);
    EXPECT_TRUE(results[0].status.isSuccess());
    EXPECT_EQ(results[0].statusText(), u"连接成功"_s);
    EXPECT_EQ(results[1].modelName, u"chat-modle"_s);
    EXPECT_FALSE(results[1].status.isSuccess());
    EXPECT_TRUE(results[1].statusText().startsWith(u"失败："_s));
    EXPECT_TRUE(results[1].status.message.contains(u"Model Not Exist"_s)) << results[1].status.message.toStdString();
    // Each result has its own id even though both were created by the same test run.
    EXPECT_NE(results[0].id, results[1].id);
    // A per-model failure is shown in its own result row, not in the inline message.
    EXPECT_FALSE(model.inlineMessage().has_value());

    for (const FakeChatService::Request &request : fake.requests()) {
        EXPECT_EQ(request.path, "/v1/chat/completions");
        // The Authorization header carries the key trimmed: " sk-test \n" is sent as sk-test.
        EXPECT_EQ(request.header("Authorization"), "Bearer sk-test");
        EXPECT_EQ(request.lastUserContent(), u"这是一条接口连通性测试请求，请仅回复\"连接成功\"，无需展开分析。"_s);
        EXPECT_EQ(request.systemContent(), ChatCompletionWire::reviewSystemPrompt(AppLanguage::chinese));
        // The default of -1 distinguishes a missing temperature from an explicit 0.
        EXPECT_EQ(request.json.value(u"temperature"_s).toDouble(-1), 0.0);
    }
    // Nothing was saved by testing.
    EXPECT_EQ(storedSettings(), Settings());
}

TEST_F(SettingsViewModelTest, aBaseURLWithoutSchemeEndsInTheEndpointMessageForBothModels)
{
    // Without a scheme the address cannot become an endpoint, so each model fails before any
    // request is sent.
    useCustom({Settings::ProviderMode::custom, u"api.example.com/v1"_s, u"a"_s, u"b"_s});
    model.setApiKey(u"sk-1"_s);
    test();
    const QList<ModelTestResult> results = model.testResults();
    ASSERT_EQ(results.size(), 2);
    for (const ModelTestResult &result : results) {
        EXPECT_FALSE(result.status.isSuccess());
        EXPECT_EQ(result.status.message, ReviewError::invalidAPIEndpoint().errorDescription());
    }
    EXPECT_EQ(fake.requestCount(), 0);
}

TEST_F(SettingsViewModelTest, closingTheSheetDuringATestAbortsItsRequests)
{
    FakeChatService::Response silent;
    silent.neverAnswer = true;
    // The fake service keeps every request open, so the two test requests stay in flight.
    fake.setHandler([&](const FakeChatService::Request &) { return silent; });
    auto closing = std::make_unique<SettingsViewModel>();
    closing->load(state.get());
    closing->setApiKey(u"sk-1"_s);
    closing->setProviderMode(Settings::ProviderMode::custom);
    closing->setBaseURL(fake.baseURL());
    closing->testConnection();
    ASSERT_TRUE(QTest::qWaitFor([&] { return fake.inFlight() == 2; }, waitLimitMs));
    // Destroying the view model mid-test must drop both connections, which brings the fake's
    // in-flight count back to 0.
    closing.reset();
    EXPECT_TRUE(QTest::qWaitFor([&] { return fake.inFlight() == 0; }, waitLimitMs));
}
