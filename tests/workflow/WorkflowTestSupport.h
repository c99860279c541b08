#pragma once

#include "appstate/AppState.h"
#include "core/L.h"
#include "persistence/CredentialsStorage.h"
#include "persistence/HistoryController.h"
#include "persistence/HistoryStore.h"
#include "persistence/SettingsStore.h"
#include "support/FakeChatService.h"
#include "support/TempHome.h"

#include <QCoroTask>
#include <QFile>
#include <QNetworkAccessManager>
#include <QSettings>
#include <QTest>
#include <QUrl>
#include <QUuid>
#include <gtest/gtest.h>

// An application state as the user has it, in a temporary home: the review service talks to the
// fake chat service on 127.0.0.1, the history lives in a temporary folder, and a key is set.
class WorkflowTest : public ::testing::Test
{
public:
    // Only a hung task ever reaches it.
    static constexpr int waitLimitMs = 20000;

    void SetUp() override { state = start(); }

    void TearDown() override { L::current = AppLanguage::chinese; }

    // A state on a history file of its own that already holds `records`.
    std::unique_ptr<AppState> start(const QList<HistoryRecord> &records = {})
    {
        ++historyGeneration;
        if (!records.isEmpty()) {
            HistoryStore store(historyPath());
            QCoro::Task<std::optional<QString>> saving = store.save(records);
            EXPECT_EQ(QCoro::waitFor(std::move(saving)), std::nullopt);
        }
        AppState::Services services;
        services.settingsStore = std::make_unique<SettingsStore>(&preferences);
        services.credentialsStorage = std::make_unique<CredentialsStorage>(
            CredentialsStorage::defaultFileURL(),
            QStringLiteral("PactoraReviewTest-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
        services.reviewService = std::make_unique<ReviewService>(&network);
        services.historyController = std::make_unique<HistoryController>(std::make_unique<HistoryStore>(historyPath()));
        // The built recognition helper: the tests do not run from the application's folder.
        services.textRecognitionHelper = QStringLiteral(PACTORA_OCR_HELPER);
        std::unique_ptr<AppState> made = QCoro::waitFor(AppState::create(std::move(services)));
        Settings settings = made->settings();
        settings.provider.baseURL = fake.baseURL() + QStringLiteral("/v1");
        made->setSettings(settings);
        made->setCredentials({QStringLiteral("sk-workflow")});
        return made;
    }

    QString historyPath() const
    {
        return home.path() + QStringLiteral("/history%1/history.json").arg(historyGeneration);
    }

    // A file of the given name and bytes in the temporary home.
    QUrl file(const QString &name, const QByteArray &bytes)
    {
        const QString path = home.path() + QStringLiteral("/files/") + name;
        TempHome::writeFile(path, bytes);
        return QUrl::fromLocalFile(path);
    }

    // A committed fixture copied under another name.
    QUrl fixture(const QString &relative, const QString &name)
    {
        return file(name, TempHome::readFile(testDataPath(relative)));
    }

    template <typename Predicate> static bool waitUntil(Predicate predicate)
    {
        return QTest::qWaitFor(predicate, waitLimitMs);
    }

    TempHome home;
    int historyGeneration = 0;
    QSettings preferences{home.path() + QStringLiteral("/settings.ini"), QSettings::IniFormat};
    FakeChatService fake;
    QNetworkAccessManager network;
    std::unique_ptr<AppState> state;
};
