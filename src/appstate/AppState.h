#pragma once

#include "core/Records.h"
#include "core/Settings.h"
#include "documents/DocumentLoader.h"
#include "engine/ReviewService.h"
#include "persistence/CredentialsStorage.h"
#include "persistence/HistoryController.h"
#include "persistence/PlaybookStore.h"
#include "persistence/SaveRetry.h"
#include "persistence/SettingsStore.h"
#include "persistence/TemplateStore.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <chrono>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QSettings;

// The one application state: the user's settings, API key, requirement templates and playbooks, the flag that
// opens the settings sheet, and the six services the rest of the application uses. Lives on the UI
// thread for the life of the process; views observe its change signals.
class AppState : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isShowingSettings READ isShowingSettings WRITE setIsShowingSettings NOTIFY isShowingSettingsChanged)

public:
    // Any service left empty is replaced by the default one. Tests inject temporary folders,
    // a keyring entry of their own or the fake chat service.
    struct Services {
        std::unique_ptr<SettingsStore> settingsStore;
        std::unique_ptr<CredentialsStorage> credentialsStorage;
        std::unique_ptr<ReviewService> reviewService;
        std::unique_ptr<DocumentLoader> documentLoader;
        std::unique_ptr<HistoryController> historyController;
        std::unique_ptr<TemplateStore> templateStore;
        std::unique_ptr<PlaybookStore> playbookStore;
        // How long the keyring may take to answer (an ignored unlock prompt never answers);
        // 30 seconds when left empty.
        std::optional<std::chrono::milliseconds> keyLoadTimeout;
        // The on-device text recognition helper (pactora-ocr); the one beside the running
        // executable when left empty. Tests, which run from other folders, name the built one.
        std::optional<QString> textRecognitionHelper;
    };

    // Builds the state at once: prepares the application folder (and copies the legacy files),
    // builds the services, loads the settings, the templates and the playbooks (the starter ones,
    // in the settings' language, while there is no playbook file) and sets L::current. The API key
    // comes from the keyring, which answers when it will: until then the key is empty, and
    // credentialsChanged() tells when the stored one is in force. A load that fails or times out
    // leaves the empty key. Never fails: what cannot be read gives its default.
    static std::unique_ptr<AppState> build(Services services = {});
    // The same, handed over once the key load has ended.
    static QCoro::Task<std::unique_ptr<AppState>> create(Services services = {});

    ~AppState() override;

    const Settings &settings() const { return m_settings; }
    // A new language also becomes L::current here, before any change signal goes out, so that
    // every screen that redraws on languageChanged() (or settingsChanged()) reads the new texts.
    void setSettings(const Settings &settings);

    const Credentials &credentials() const { return m_credentials; }
    // A key set here (the user saved one) wins over a key load still under way.
    void setCredentials(const Credentials &credentials);
    bool isLoadingCredentials() const { return m_isLoadingCredentials; }

    bool isShowingSettings() const { return m_isShowingSettings; }
    void setIsShowingSettings(bool showing);

    const QList<RequirementTemplate> &templates() const { return m_templates; }
    void setTemplates(const QList<RequirementTemplate> &templates);
    // Sets the list and writes it to the templates file. A failed write keeps the list and is
    // retried (templatesSaveRetry()) until one succeeds.
    void saveTemplates(const QList<RequirementTemplate> &templates);
    SaveRetry &templatesSaveRetry() { return m_templatesSaveRetry; }

    const QList<Playbook> &playbooks() const { return m_playbooks; }
    void setPlaybooks(const QList<Playbook> &playbooks);
    // Sets the list and writes it to the playbook file; a failed write keeps the list and is
    // retried (playbooksSaveRetry()) until one succeeds.
    void savePlaybooks(const QList<Playbook> &playbooks);
    SaveRetry &playbooksSaveRetry() { return m_playbooksSaveRetry; }

    SettingsStore &settingsStore() const { return *m_settingsStore; }
    CredentialsStorage &credentialsStorage() const { return *m_credentialsStorage; }
    ReviewService &reviewService() const { return *m_reviewService; }
    const DocumentLoader &documentLoader() const { return *m_documentLoader; }
    const QString &textRecognitionHelper() const { return m_textRecognitionHelper; }
    HistoryController &historyController() const { return *m_historyController; }
    const TemplateStore &templateStore() const { return *m_templateStore; }
    const PlaybookStore &playbookStore() const { return *m_playbookStore; }

Q_SIGNALS:
    void settingsChanged();
    // The interface language changed (after settingsChanged()). The one signal every screen
    // subscribes to in order to redraw its texts.
    void languageChanged();
    void credentialsChanged();
    void isShowingSettingsChanged();
    void templatesChanged();
    void playbooksChanged();
    // The key load started by build() has ended, however it ended.
    void credentialsLoadFinished();

private:
    AppState() = default;
    QCoro::Task<> loadCredentials();
    void finishLoadingCredentials(const std::optional<Credentials> &loaded);
    void writeTemplates();
    void writePlaybooks();

    // Owned only when the defaults were built; declared first so they outlive the services.
    std::unique_ptr<QSettings> m_defaults;
    std::unique_ptr<QNetworkAccessManager> m_network;

    std::unique_ptr<SettingsStore> m_settingsStore;
    std::unique_ptr<CredentialsStorage> m_credentialsStorage;
    std::unique_ptr<ReviewService> m_reviewService;
    std::unique_ptr<DocumentLoader> m_documentLoader;
    QString m_textRecognitionHelper;
    std::unique_ptr<HistoryController> m_historyController;
    std::unique_ptr<TemplateStore> m_templateStore;
    std::unique_ptr<PlaybookStore> m_playbookStore;

    Settings m_settings;
    Credentials m_credentials;
    bool m_isLoadingCredentials = false;
    bool m_isShowingSettings = false;
    QList<RequirementTemplate> m_templates;
    SaveRetry m_templatesSaveRetry{[this] { writeTemplates(); }};
    QList<Playbook> m_playbooks;
    SaveRetry m_playbooksSaveRetry{[this] { writePlaybooks(); }};
};
