#include "appstate/AppState.h"
#include "core/AppPaths.h"
#include "core/L.h"
#include "persistence/CredentialsStorage.h"
#include "persistence/HistoryController.h"
#include "persistence/SettingsStore.h"
#include "persistence/TemplateStore.h"
#include "support/TempHome.h"

#include <QCoroTask>
#include <QSettings>
#include <QSignalSpy>
#include <QUuid>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A start-up in a temporary home: settings in a file of their own, and a keyring entry under a
// service name no other test uses, so the real keyring can stay in play.
class StartUp : public ::testing::Test
{
protected:
    void TearDown() override
    {
        if (m_credentials)
            QCoro::waitFor(m_credentials->clear());
        L::current = AppLanguage::chinese;
    }

    std::unique_ptr<AppState> start()
    {
        AppState::Services services;
        services.settingsStore = std::make_unique<SettingsStore>(&m_defaults);
        services.credentialsStorage = std::make_unique<CredentialsStorage>(
            CredentialsStorage::defaultFileURL(),
            u"PactoraReviewTest-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces));
        m_credentials = std::make_unique<CredentialsStorage>(services.credentialsStorage->fileURL(),
                                                             services.credentialsStorage->service());
        return QCoro::waitFor(AppState::create(std::move(services)));
    }

    static QString appFile(const QString &name) { return AppPaths::applicationSupportDirectory() + u'/' + name; }
    static QString legacyFile(const QString &name)
    {
        return AppPaths::legacyApplicationSupportDirectory() + u'/' + name;
    }

    TempHome m_home;
    QSettings m_defaults{m_home.path() + u"/settings.ini"_s, QSettings::IniFormat};
    std::unique_ptr<CredentialsStorage> m_credentials;
};

} // namespace

TEST_F(StartUp, firstLaunchWithNothingStoredGivesTheDefaults)
{
    L::current = AppLanguage::english; // whatever ran before, start-up sets it
    const auto state = start();
    EXPECT_EQ(state->settings(), Settings());
    EXPECT_EQ(state->settings().provider.baseURL, u"https://api.deepseek.com"_s);
    EXPECT_EQ(state->credentials().apiKey, QString());
    EXPECT_TRUE(state->templates().isEmpty());
    EXPECT_FALSE(state->isShowingSettings());
    EXPECT_EQ(L::current, AppLanguage::chinese);
    EXPECT_TRUE(state->historyController().records().isEmpty());
}

TEST_F(StartUp, storedEnglishIsInForceBeforeAnyScreenIsDrawn)
{
    m_defaults.setValue(u"app_language"_s, u"en"_s);
    const auto state = start();
    EXPECT_EQ(state->settings().language, AppLanguage::english);
    EXPECT_EQ(L::current, AppLanguage::english);
}

TEST_F(StartUp, unreadableStoredFilesGiveEmptyDefaultsSilently)
{
    TempHome::writeFile(appFile(u"credentials.json"_s), R"({"key": "sk-wrong-member"})");
    TempHome::writeFile(appFile(u"templates.json"_s),
                        R"([{"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","name":"a","content":"b"},
                            {"id":"1F8FAD5B-D9CB-469F-A165-70867728950E","name":"no content"}])");
    const auto state = start();
    EXPECT_EQ(state->credentials().apiKey, QString());
    EXPECT_TRUE(state->templates().isEmpty());
}

TEST_F(StartUp, legacyFolderIsCopiedBeforeTheKeyAndTemplatesAreRead)
{
    TempHome::writeFile(legacyFile(u"credentials.json"_s), R"({"apiKey": "sk-legacy"})");
    TempHome::writeFile(legacyFile(u"templates.json"_s),
                        R"([{"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","name":"付款","content":"30 天"}])");
    TempHome::writeFile(legacyFile(u"history.json"_s), "[]");

    const auto state = start();
    EXPECT_EQ(state->credentials().apiKey, u"sk-legacy"_s);
    ASSERT_EQ(state->templates().size(), 1);
    EXPECT_EQ(state->templates().first().name, u"付款"_s);
    EXPECT_EQ(TempHome::readFile(appFile(u"history.json"_s)), "[]");
    EXPECT_EQ(TempHome::posixMode(AppPaths::applicationSupportDirectory()), 0700);
}

TEST_F(StartUp, settingsAndKeySurviveARestart)
{
    {
        const auto state = start();
        Settings settings = state->settings();
        settings.language = AppLanguage::english;
        settings.provider.mode = Settings::ProviderMode::custom;
        settings.provider.baseURL = u"http://127.0.0.1:8080/v1"_s;
        state->settingsStore().save(settings);
        EXPECT_EQ(QCoro::waitFor(state->credentialsStorage().save(u"sk-new"_s)), std::nullopt);
    }
    AppState::Services services;
    services.settingsStore = std::make_unique<SettingsStore>(&m_defaults);
    services.credentialsStorage =
        std::make_unique<CredentialsStorage>(m_credentials->fileURL(), m_credentials->service());
    const auto restarted = QCoro::waitFor(AppState::create(std::move(services)));
    EXPECT_EQ(restarted->settings().provider.baseURL, u"http://127.0.0.1:8080/v1"_s);
    EXPECT_EQ(restarted->settings().provider.mode, Settings::ProviderMode::custom);
    EXPECT_EQ(restarted->credentials().apiKey, u"sk-new"_s);
}

TEST_F(StartUp, fieldsNotifyOnlyWhenTheyChange)
{
    const auto state = start();
    QSignalSpy showing(state.get(), &AppState::isShowingSettingsChanged);
    QSignalSpy templates(state.get(), &AppState::templatesChanged);
    state->setIsShowingSettings(true);
    state->setIsShowingSettings(true);
    state->setTemplates({{QUuid::createUuid(), u"n"_s, u"c"_s, std::nullopt}});
    EXPECT_EQ(showing.count(), 1);
    EXPECT_EQ(templates.count(), 1);
}
