#include "appstate/AppState.h"
#include "core/AppPaths.h"
#include "core/L.h"
#include "core/RecordJson.h"
#include "persistence/CredentialsStorage.h"
#include "persistence/HistoryController.h"
#include "persistence/SettingsStore.h"
#include "persistence/TemplateStore.h"
#include "support/FullFilesystem.h"
#include "support/SampleRecords.h"
#include "support/TempHome.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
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

    std::unique_ptr<AppState> start() { return QCoro::waitFor(AppState::create(services())); }

    AppState::Services services()
    {
        AppState::Services services;
        services.settingsStore = std::make_unique<SettingsStore>(&m_defaults);
        services.credentialsStorage = std::make_unique<CredentialsStorage>(
            CredentialsStorage::defaultFileURL(),
            u"PactoraReviewTest-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces));
        m_credentials = std::make_unique<CredentialsStorage>(services.credentialsStorage->fileURL(),
                                                             services.credentialsStorage->service());
        return services;
    }

    // Waits until the history controller's own load has brought `count` entries.
    static bool historyLoaded(const AppState &state, qsizetype count)
    {
        QSignalSpy changed(&state.historyController(), &HistoryController::recordsChanged);
        while (state.historyController().records().size() != count) {
            if (!changed.wait(5000))
                return false;
        }
        return true;
    }

    // Files kept aside because they could not be read.
    static QStringList keptAside()
    {
        return QDir(AppPaths::applicationSupportDirectory()).entryList({u"*.unreadable-*"_s}, QDir::Files);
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

// With no playbook file the starters stand in, in the settings' language, and nothing is written;
// once the user keeps a list, that list is what comes back, even an empty one; an unreadable file
// gives none (it is set aside at the next save, as the store's tests show).
TEST_F(StartUp, theStarterPlaybooksStandInUntilTheUserKeepsTheirOwn)
{
    m_defaults.setValue(u"app_language"_s, u"en"_s);
    {
        const auto state = start();
        ASSERT_EQ(state->playbooks().size(), 2);
        EXPECT_EQ(state->playbooks().first().name, u"Purchasing (buyer)"_s);
        EXPECT_FALSE(state->playbookStore().hasFile());
        QSignalSpy changed(state.get(), &AppState::playbooksChanged);
        QList<Playbook> kept = state->playbooks();
        kept.removeFirst();
        state->savePlaybooks(kept);
        EXPECT_EQ(changed.count(), 1);
        EXPECT_FALSE(state->playbooksSaveRetry().isPending());
    }
    {
        const auto state = start();
        ASSERT_EQ(state->playbooks().size(), 1);
        EXPECT_EQ(state->playbooks().first().name, u"Sales (seller)"_s);
        state->savePlaybooks({});
    }
    EXPECT_TRUE(start()->playbooks().isEmpty());
    TempHome::writeFile(appFile(u"playbooks.json"_s), "[{]");
    EXPECT_TRUE(start()->playbooks().isEmpty());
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
    EXPECT_FALSE(AppPaths::exists(appFile(u"credentials.json"_s))); // read where it is, never copied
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

// Legacy files that cannot be copied (a dangling link, a folder in a file's place) are tried again
// at the next start, and change nothing about the history and templates already here.
TEST_F(StartUp, legacyFilesThatCannotBeCopiedLeaveTheHistoryAndTemplatesAlone)
{
    const QList<HistoryRecord> history{completedRecord(u"lease.pdf"_s, 1)};
    TempHome::writeFile(appFile(u"history.json"_s), RecordJson::encodeHistory(history));
    const QByteArray templates = R"([{"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","name":"付款","content":"30 天"}])";
    TempHome::writeFile(appFile(u"templates.json"_s), templates);
    ASSERT_TRUE(QDir().mkpath(legacyFile(u"history.json"_s)));
    ASSERT_TRUE(QFile::link(legacyFile(u"gone.json"_s), legacyFile(u"credentials.json"_s)));
    ASSERT_TRUE(QFile::link(legacyFile(u"gone.json"_s), legacyFile(u"templates.json"_s)));
    {
        const auto state = start();
        ASSERT_TRUE(historyLoaded(*state, 1));
        EXPECT_EQ(state->historyController().records(), history);
        ASSERT_EQ(state->templates().size(), 1);

        QCoro::waitFor(state->historyController().createDraftRecord(u"新的审阅"_s));
        EXPECT_EQ(RecordJson::decodeHistory(TempHome::readFile(appFile(u"history.json"_s)))->size(), 2);
        EXPECT_TRUE(keptAside().isEmpty());
        QList<RequirementTemplate> more = state->templates();
        more.append({QUuid::createUuid(), u"新模板"_s, u"c"_s, std::nullopt});
        state->templateStore().save(more);
        EXPECT_EQ(TemplateStore().load(), more);
        EXPECT_TRUE(keptAside().isEmpty());
    }
    // The next start tries again; the history here is still never replaced by the legacy one.
    QDir(legacyFile(u"history.json"_s)).removeRecursively();
    TempHome::writeFile(legacyFile(u"history.json"_s), "[]");
    const auto restarted = start();
    EXPECT_TRUE(historyLoaded(*restarted, 2));
}

// The window is shown before the keyring answers: the state is complete at once with an empty
// key, and the stored key follows through credentialsChanged.
TEST_F(StartUp, theStateIsReadyBeforeTheKeyringAnswersAndTheKeyFollows)
{
    AppState::Services first = services();
    ASSERT_EQ(QCoro::waitFor(first.credentialsStorage->save(u"sk-stored"_s)), std::nullopt);
    m_defaults.setValue(u"app_language"_s, u"en"_s);

    const auto state = AppState::build(std::move(first));
    EXPECT_TRUE(state->isLoadingCredentials());
    EXPECT_EQ(state->credentials().apiKey, QString());
    EXPECT_EQ(state->settings().language, AppLanguage::english);
    EXPECT_EQ(L::current, AppLanguage::english);
    QSignalSpy changed(state.get(), &AppState::credentialsChanged);
    QSignalSpy finished(state.get(), &AppState::credentialsLoadFinished);
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(state->credentials().apiKey, u"sk-stored"_s);
    EXPECT_FALSE(state->isLoadingCredentials());
}

// A key the user saves while the keyring is still answering is not replaced by the older one.
TEST_F(StartUp, aKeySetDuringTheLoadWins)
{
    AppState::Services first = services();
    ASSERT_EQ(QCoro::waitFor(first.credentialsStorage->save(u"sk-stored"_s)), std::nullopt);
    const auto state = AppState::build(std::move(first));
    QSignalSpy finished(state.get(), &AppState::credentialsLoadFinished);
    state->setCredentials(Credentials{u"sk-typed"_s});
    EXPECT_EQ(finished.count(), 1);
    EXPECT_FALSE(state->isLoadingCredentials());
    // A second load on the same connection is answered after the first: once it is back, the
    // state's own load has had its answer too, which must change nothing.
    EXPECT_EQ(QCoro::waitFor(m_credentials->load()), Credentials{u"sk-stored"_s});
    EXPECT_EQ(state->credentials().apiKey, u"sk-typed"_s);
    EXPECT_EQ(finished.count(), 1);
}

// A full disk under the templates: the stored file stays as it was, the list on screen keeps the
// change, the standard-output line and the kept reason say why, and a retry once there is room
// writes the list.
TEST_F(StartUp, templatesThatCannotBeSavedAreKeptAndSavedOnceThereIsRoom)
{
    FullFilesystem space(AppPaths::applicationSupportDirectory());
    const auto state = start();
    const RequirementTemplate first{QUuid::createUuid(), u"付款"_s, u"30 天内付款"_s, std::nullopt};
    state->saveTemplates({first});
    const QByteArray saved = TempHome::readFile(appFile(u"templates.json"_s));
    ASSERT_FALSE(saved.isEmpty());
    EXPECT_FALSE(state->templatesSaveRetry().isPending());

    space.fill();
    const RequirementTemplate second{QUuid::createUuid(), u"违约"_s, u"违约金不超过 20%"_s, u"常用"_s};
    testing::internal::CaptureStdout();
    state->saveTemplates({first, second});
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.rfind("TemplateStore save error: ", 0), 0u) << out;
    ASSERT_TRUE(state->templatesSaveRetry().failure().has_value());
    EXPECT_NE(out.find(state->templatesSaveRetry().failure()->toStdString()), std::string::npos) << out;
    EXPECT_EQ(state->templates().size(), 2);
    EXPECT_EQ(TempHome::readFile(appFile(u"templates.json"_s)), saved);

    space.release();
    state->templatesSaveRetry().retryNow();
    EXPECT_FALSE(state->templatesSaveRetry().isPending());
    EXPECT_EQ(RecordJson::decodeTemplates(TempHome::readFile(appFile(u"templates.json"_s))),
              (QList<RequirementTemplate>{first, second}));
}
