#pragma once

#include "core/AppLanguage.h"

#include <QString>

// What the user configures: the interface language and the language-model service.
struct Settings {
    enum class ProviderMode { deepseek, custom };

    struct Provider {
        ProviderMode mode = ProviderMode::deepseek;
        QString baseURL = defaultBaseURL();
        QString chatModel = QStringLiteral("deepseek-chat");
        QString reasonerModel = QStringLiteral("deepseek-reasoner");

        friend bool operator==(const Provider &, const Provider &) = default;
    };

    AppLanguage language = AppLanguage::chinese;
    Provider provider;
    // How long a request may wait for the first piece of its answer, in seconds: a slow model on
    // the user's own machine may read a long contract for minutes before it writes. Once the answer
    // flows, a minute without data between pieces still fails it.
    int firstTokenWaitSeconds = defaultFirstTokenWaitSeconds;
    // How many review requests may be in flight at once: a server with one slot takes the stages in
    // turn, the others queued.
    int requestsAtOnce = maxRequestsAtOnce;

    static constexpr int defaultFirstTokenWaitSeconds = 60;
    static constexpr int minFirstTokenWaitSeconds = 10;
    static constexpr int maxFirstTokenWaitSeconds = 1800;
    static constexpr int minRequestsAtOnce = 1;
    static constexpr int maxRequestsAtOnce = 6;

    // Whether requests need an API key: DeepSeek's service does; a custom service (a model server on
    // this machine or the office network) may take none, and is then sent no Authorization header.
    bool requiresAPIKey() const { return provider.mode == ProviderMode::deepseek; }
    // Whether a review or chat may be sent with this key: a key is set, or none is needed.
    bool acceptsAPIKey(const QString &apiKey) const { return !requiresAPIKey() || !apiKey.trimmed().isEmpty(); }

    // The DeepSeek service's public API base URL.
    static QString defaultBaseURL() { return QStringLiteral("https://api.deepseek.com"); }
    static QString providerModeRawValue(ProviderMode mode);

    friend bool operator==(const Settings &, const Settings &) = default;
};

// The API key of the language-model service; empty means no key is set.
struct Credentials {
    QString apiKey;

    friend bool operator==(const Credentials &, const Credentials &) = default;
};
