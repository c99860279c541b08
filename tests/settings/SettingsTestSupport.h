#pragma once

#include "appstate/AppState.h"
#include "core/L.h"
#include "engine/EngineTestSupport.h"
#include "persistence/CredentialsStorage.h"
#include "persistence/SettingsStore.h"
#include "support/FakeChatService.h"
#include "support/TempHome.h"

#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QSettings>
#include <QUuid>
#include <gtest/gtest.h>

// An application state in a temporary home: the settings in a file of their own, the key under a
// keyring service no other test uses, and the review service on a network manager of the test,
// with a fake chat service to point a custom provider at.
class SettingsFixture : public ::testing::Test
{
protected:
    SettingsFixture()
    {
        AppState::Services services;
        services.settingsStore = std::make_unique<SettingsStore>(&defaults);
        services.credentialsStorage = std::make_unique<CredentialsStorage>(
            CredentialsStorage::defaultFileURL(),
            QStringLiteral("PactoraReviewTest-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
        keyring = std::make_unique<CredentialsStorage>(services.credentialsStorage->fileURL(),
                                                       services.credentialsStorage->service());
        services.reviewService = std::make_unique<ReviewService>(&network);
        state = QCoro::waitFor(AppState::create(std::move(services)));
    }

    ~SettingsFixture() override
    {
        state.reset();
        QCoro::waitFor(keyring->clear());
        L::current = AppLanguage::chinese;
    }

    // The key as the keyring holds it now (a fresh read, as at the next start).
    QString storedKey() const { return QCoro::waitFor(keyring->load()).apiKey; }
    void storeKey(const QString &key)
    {
        QCoro::waitFor(keyring->save(key));
        state->setCredentials(Credentials{key});
    }
    // The settings as the next start would read them.
    Settings storedSettings() { return SettingsStore(&defaults).load(); }

    // A custom provider on the fake service.
    Settings::Provider fakeProvider(const QString &chatModel = QStringLiteral("review-model"),
                                    const QString &reasonerModel = QStringLiteral("chat-model")) const
    {
        return {Settings::ProviderMode::custom, fake.baseURL() + QStringLiteral("/v1"), chatModel, reasonerModel};
    }

    TempHome home;
    QSettings defaults{home.path() + QStringLiteral("/settings.ini"), QSettings::IniFormat};
    FakeChatService fake;
    QNetworkAccessManager network;
    std::unique_ptr<CredentialsStorage> keyring;
    std::unique_ptr<AppState> state;
};
