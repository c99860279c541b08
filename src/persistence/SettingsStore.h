#pragma once

#include "core/Settings.h"

#include <QString>

class QSettings;

// Keeps the interface language and the provider settings in the per-user preferences store, as
// five string values. Loading never fails: what is missing falls back to the defaults.
class SettingsStore
{
public:
    // `defaults` is not owned and must outlive the store.
    explicit SettingsStore(QSettings *defaults);

    Settings load() const;
    // Writes all five values; nothing else is written and nothing removed.
    void save(const Settings &settings) const;

    const QString languageKey = QStringLiteral("app_language");
    const QString providerModeKey = QStringLiteral("provider_mode");
    const QString providerBaseURLKey = QStringLiteral("provider_base_url");
    const QString providerChatModelKey = QStringLiteral("provider_chat_model");
    const QString providerReasonerModelKey = QStringLiteral("provider_reasoner_model");
    const QString firstTokenWaitKey = QStringLiteral("first_token_wait_seconds");
    const QString requestsAtOnceKey = QStringLiteral("requests_at_once");

private:
    QSettings *m_defaults;
};
