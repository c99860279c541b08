/*
 * Tests that SettingsStore reads and writes a QSettings in INI form, created fresh in a temporary
 * configuration home for each case. Missing keys give a default-constructed Settings. Enumeration
 * strings must match exactly, and the wait and the requests at once are parsed as numbers and
 * brought into range. Saving writes the five language and provider keys, and writes the two
 * numbers only when they differ from their defaults.
 */
#include "persistence/SettingsStore.h"
#include "support/TempHome.h"

#include <QSettings>
#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QString settingsFile(const TempHome &home)
{
    // The INI file a QSettings for this application would use under the configuration home.
    return home.configHome() + u"/PactoraReview/PactoraReview.conf"_s;
}

} // namespace

TEST(SettingsStore, nothingStoredGivesTheDefaults)
{
    TempHome home;
    // The file does not exist yet, so every value comes from the defaults.
    QSettings defaults(settingsFile(home), QSettings::IniFormat);
    const Settings settings = SettingsStore(&defaults).load();
    EXPECT_EQ(settings, Settings());
    EXPECT_EQ(settings.language, AppLanguage::chinese);
    EXPECT_EQ(settings.provider.mode, Settings::ProviderMode::deepseek);
    EXPECT_EQ(settings.provider.baseURL, u"https://api.deepseek.com"_s);
    EXPECT_EQ(settings.provider.chatModel, u"deepseek-chat"_s);
    EXPECT_EQ(settings.provider.reasonerModel, u"deepseek-reasoner"_s);
}

// Stored strings are taken as they are; only exact raw values select the other enumeration case.
TEST(SettingsStore, storedValuesAreTakenExactly)
{
    // One stored key and raw string, and a check of the one setting it should change.
    struct Case {
        QString key;
        QString stored;
        std::function<bool(const Settings &)> expectation;
    };
    // Worked ranges: a wait of 5 is raised to 10, 99999 is lowered to 1800, and a non-number gives
    // 60. Requests at once of 0 become 1, and 12 become 6.
    const std::vector<Case> cases = {
        {u"app_language"_s, u"en"_s, [](const Settings &s) { return s.language == AppLanguage::english; }},
        {u"app_language"_s, u"EN"_s, [](const Settings &s) { return s.language == AppLanguage::chinese; }},
        {u"app_language"_s, u"zh-Hans"_s, [](const Settings &s) { return s.language == AppLanguage::chinese; }},
        {u"provider_mode"_s, u"custom"_s,
         [](const Settings &s) { return s.provider.mode == Settings::ProviderMode::custom; }},
        {u"provider_mode"_s, u"Custom"_s,
         [](const Settings &s) { return s.provider.mode == Settings::ProviderMode::deepseek; }},
        {u"provider_chat_model"_s, QString(), [](const Settings &s) { return s.provider.chatModel.isEmpty(); }},
        {u"provider_reasoner_model"_s, u" r1 "_s,
         [](const Settings &s) { return s.provider.reasonerModel == u" r1 "_s; }},
        {u"provider_base_url"_s, u"http://127.0.0.1:8080/v1"_s,
         [](const Settings &s) { return s.provider.baseURL == u"http://127.0.0.1:8080/v1"_s; }},
        // The waits and the requests at once: numbers, brought into their ranges.
        {u"first_token_wait_seconds"_s, u"300"_s, [](const Settings &s) { return s.firstTokenWaitSeconds == 300; }},
        {u"first_token_wait_seconds"_s, u"5"_s, [](const Settings &s) { return s.firstTokenWaitSeconds == 10; }},
        {u"first_token_wait_seconds"_s, u"99999"_s, [](const Settings &s) { return s.firstTokenWaitSeconds == 1800; }},
        {u"first_token_wait_seconds"_s, u"soon"_s, [](const Settings &s) { return s.firstTokenWaitSeconds == 60; }},
        {u"requests_at_once"_s, u"1"_s, [](const Settings &s) { return s.requestsAtOnce == 1; }},
        {u"requests_at_once"_s, u"0"_s, [](const Settings &s) { return s.requestsAtOnce == 1; }},
        {u"requests_at_once"_s, u"12"_s, [](const Settings &s) { return s.requestsAtOnce == 6; }},
    };
    for (const Case &c : cases) {
        // A new temporary home for each case, so no key written by an earlier case is read.
        TempHome home;
        {
            // The writer is destroyed before the reader opens the file, which makes QSettings
            // write the value to disk first.
            QSettings writer(settingsFile(home), QSettings::IniFormat);
            writer.setValue(c.key, c.stored);
        }
        QSettings reader(settingsFile(home), QSettings::IniFormat);
        // The key and stored string are printed so a failing case can be told apart.
        EXPECT_TRUE(c.expectation(SettingsStore(&reader).load()))
            << c.key.toStdString() << "=" << c.stored.toStdString();
    }
}

TEST(SettingsStore, savedSettingsSurviveARestartUnderExactlyTheFiveKeys)
{
    TempHome home;
    Settings saved;
    saved.language = AppLanguage::english;
    // Custom mode with one model name left empty, to show that an empty string also survives the
    // round trip.
    saved.provider = {Settings::ProviderMode::custom, u"https://llm.example.com/api"_s, u"qwen-max"_s, QString()};
    {
        QSettings defaults(settingsFile(home), QSettings::IniFormat);
        SettingsStore(&defaults).save(saved);
    }

    QSettings defaults(settingsFile(home), QSettings::IniFormat);
    EXPECT_EQ(SettingsStore(&defaults).load(), saved);
    // Only the five keys appear: the wait and the requests at once still have their defaults, so
    // they are not written.
    QStringList keys = defaults.allKeys();
    keys.sort();
    EXPECT_EQ(keys, (QStringList{u"app_language"_s, u"provider_base_url"_s, u"provider_chat_model"_s,
                                 u"provider_mode"_s, u"provider_reasoner_model"_s}));
    // The enumerations are stored as their raw strings, the same ones the reading test accepts.
    EXPECT_EQ(defaults.value(u"app_language"_s).toString(), u"en"_s);
    EXPECT_EQ(defaults.value(u"provider_mode"_s).toString(), u"custom"_s);
}

// The wait and the requests at once are written only when changed, and back to the default they
// are removed again.
TEST(SettingsStore, theWaitAndTheRequestsAtOnceAreKeptWhenChanged)
{
    TempHome home;
    Settings saved;
    saved.firstTokenWaitSeconds = 600;
    saved.requestsAtOnce = 1;
    {
        QSettings defaults(settingsFile(home), QSettings::IniFormat);
        SettingsStore(&defaults).save(saved);
    }
    {
        QSettings defaults(settingsFile(home), QSettings::IniFormat);
        EXPECT_EQ(SettingsStore(&defaults).load(), saved);
        EXPECT_EQ(defaults.value(u"first_token_wait_seconds"_s).toInt(), 600);
        // Saving the defaults must remove the two keys written before, not store the default
        // numbers.
        SettingsStore(&defaults).save(Settings());
    }
    QSettings defaults(settingsFile(home), QSettings::IniFormat);
    EXPECT_FALSE(defaults.contains(u"first_token_wait_seconds"_s));
    EXPECT_FALSE(defaults.contains(u"requests_at_once"_s));
}
