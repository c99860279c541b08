#pragma once

#include "core/AppLanguage.h"
#include "core/CancellationToken.h"
#include "core/Settings.h"
#include "settings/ModelTestResult.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

class AppState;

// The values the settings sheet edits: the API key, the interface language and the provider.
// It tells when they differ from the stored ones and when they are complete, stores them, and
// tests the connection with one short request to each configured model. One view model per
// opening of the sheet; it lives on the UI thread and emits changed() on every change of a field
// or a derived value.
class SettingsViewModel : public QObject
{
    Q_OBJECT

public:
    explicit SettingsViewModel(QObject *parent = nullptr);
    ~SettingsViewModel() override;

    // Remembers the state (without owning it) and copies the stored values into the fields;
    // clears the test results and the message.
    void load(AppState *from);

    const QString &apiKey() const { return m_apiKey; }
    void setApiKey(const QString &apiKey);
    AppLanguage language() const { return m_language; }
    void setLanguage(AppLanguage language);
    Settings::ProviderMode providerMode() const { return m_providerMode; }
    void setProviderMode(Settings::ProviderMode mode);
    const QString &baseURL() const { return m_baseURL; }
    void setBaseURL(const QString &baseURL);
    const QString &chatModel() const { return m_chatModel; }
    void setChatModel(const QString &chatModel);
    const QString &reasonerModel() const { return m_reasonerModel; }
    void setReasonerModel(const QString &reasonerModel);
    // Brought into their ranges (Settings).
    int firstTokenWaitSeconds() const { return m_firstTokenWaitSeconds; }
    void setFirstTokenWaitSeconds(int seconds);
    int requestsAtOnce() const { return m_requestsAtOnce; }
    void setRequestsAtOnce(int requests);

    bool isTestingConnection() const { return m_isTestingConnection; }
    const QList<ModelTestResult> &testResults() const { return m_testResults; }
    const std::optional<InlineMessage> &inlineMessage() const { return m_inlineMessage; }
    // The key is being written to the keyring (which answers asynchronously).
    bool isSaving() const { return m_isSaving; }

    // True in DeepSeek mode; in custom mode when base URL and both model names are filled in.
    bool hasProviderInputs() const;
    // What is saved and tested: the trimmed custom fields, or the built-in DeepSeek provider.
    Settings::Provider effectiveProvider() const;
    static Settings::Provider normalized(const Settings::Provider &provider);
    // Everything as edited: the language, the effective provider, the wait and the requests at once.
    Settings editedSettings() const;
    // The trimmed key or any of the edited settings differ from what is stored (or the state is
    // gone).
    bool hasChanges() const;
    bool canTestConnection() const;
    bool canSave() const { return hasChanges() && hasProviderInputs() && !m_isSaving; }

    // Advice on the custom base URL field (custom mode only).
    bool baseURLHasEndpointPath() const;
    bool baseURLSendsInTheClear() const;
    void removeEndpointPathFromBaseURL();

    // Back to the built-in provider in the fields; nothing is saved.
    void restoreDeepSeekDefaults();

    // Stores the key (keyring), then the settings and the language. Resolves to true when saved.
    // A key that cannot be stored or removed leaves the settings as they were.
    QCoro::Task<bool> saveChanges();

    // Sends the connection-test prompt to both models at once and publishes both results
    // together, the review model's first.
    QCoro::Task<void> testConnection();

    // The models the custom service in the fields offers (GET <base>/models, with the edited
    // address and key): the names, for both model fields to offer, or the failure as the inline
    // message. Closing the sheet stops it.
    QCoro::Task<void> fetchModels();
    bool canFetchModels() const;
    bool isFetchingModels() const { return m_isFetchingModels; }
    const QStringList &availableModels() const { return m_availableModels; }

Q_SIGNALS:
    void changed();

private:
    template <typename T> void assign(T &field, const T &value);
    void setInlineMessage(std::optional<InlineMessage> message);

    QPointer<AppState> m_appState;
    QString m_apiKey;
    AppLanguage m_language = AppLanguage::chinese;
    Settings::ProviderMode m_providerMode = Settings::ProviderMode::deepseek;
    QString m_baseURL = Settings::defaultBaseURL();
    QString m_chatModel = Settings::Provider().chatModel;
    QString m_reasonerModel = Settings::Provider().reasonerModel;
    int m_firstTokenWaitSeconds = Settings::defaultFirstTokenWaitSeconds;
    int m_requestsAtOnce = Settings::maxRequestsAtOnce;
    bool m_isTestingConnection = false;
    bool m_isSaving = false;
    QList<ModelTestResult> m_testResults;
    bool m_isFetchingModels = false;
    QStringList m_availableModels;
    std::optional<InlineMessage> m_inlineMessage;
    // Closing the sheet while a test runs aborts its requests.
    CancellableTaskSlot m_testTask;
    CancellableTaskSlot m_fetchTask;
};
