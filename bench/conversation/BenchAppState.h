#pragma once

#include "appstate/AppState.h"
#include "support/FakeChatService.h"

#include <QCoroTask>
#include <QSettings>
#include <QUuid>

#include <memory>

// A started application for the benchmark and the screenshots: settings in a file of their own,
// the fake chat service as the provider, a key set, the streaming diagnostics silenced.
inline std::unique_ptr<AppState> startWithFakeChat(QSettings &defaults, FakeChatService &chat)
{
    AppState::Services services;
    services.settingsStore = std::make_unique<SettingsStore>(&defaults);
    services.credentialsStorage = std::make_unique<CredentialsStorage>(
        CredentialsStorage::defaultFileURL(), QStringLiteral("PactoraReviewBench-") + QUuid::createUuid().toString());
    std::unique_ptr<AppState> state = QCoro::waitFor(AppState::create(std::move(services)));
    state->reviewService().setDiagnosticSink([](const QString &) {});
    Settings settings = state->settings();
    settings.provider.baseURL = chat.baseURL();
    state->setSettings(settings);
    state->setCredentials(Credentials{QStringLiteral("sk-bench")});
    return state;
}
