// Runs with no secret service: the session bus address points at a socket that does not exist.
#include "SettingsTestSupport.h"
#include "settings/SettingsViewModel.h"

using namespace Qt::StringLiterals;
using namespace engine_test;

namespace {

class NoSecretServiceEnvironment : public testing::Environment
{
public:
    // Before the first use of the secret store, in case the test is started outside CTest.
    void SetUp() override { qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/pactora-no-bus"); }
};

const auto *const environment = testing::AddGlobalTestEnvironment(new NoSecretServiceEnvironment);

using SaveWithoutKeyring = SettingsFixture;

} // namespace

TEST_F(SaveWithoutKeyring, aKeyringFailureIsReportedAndTheSettingsStayAsTheyWere)
{
    SettingsViewModel model;
    model.load(state.get());
    model.setApiKey(u"sk-secret-1"_s);
    model.setLanguage(AppLanguage::english);
    model.setProviderMode(Settings::ProviderMode::custom);
    model.setBaseURL(u"http://127.0.0.1:9/v1"_s);

    EXPECT_FALSE(run(model.saveChanges())->value.value_or(true));
    ASSERT_TRUE(model.inlineMessage().has_value());
    EXPECT_EQ(model.inlineMessage()->kind, InlineMessage::Kind::error);
    EXPECT_TRUE(model.inlineMessage()->text.startsWith(u"保存失败："_s));
    // The keyring's own description follows, and it never repeats the key.
    EXPECT_GT(model.inlineMessage()->text.size(), u"保存失败："_s.size());
    EXPECT_FALSE(model.inlineMessage()->text.contains(u"sk-secret"_s));

    EXPECT_EQ(state->settings(), Settings());
    EXPECT_EQ(storedSettings(), Settings());
    EXPECT_TRUE(defaults.allKeys().isEmpty());
    EXPECT_EQ(L::current, AppLanguage::chinese);
    // As designed, the key typed is in use for this session even though it could not be stored.
    EXPECT_EQ(state->credentials().apiKey, u"sk-secret-1"_s);
    EXPECT_FALSE(model.isSaving());
}
