#include "appstate/AppState.h"

#include "core/L.h"
#include "documents/DocumentLoader.h"
#include "engine/ReviewService.h"
#include "persistence/CredentialsStorage.h"
#include "persistence/HistoryController.h"
#include "persistence/SettingsStore.h"
#include "persistence/TemplateStore.h"

#include <QNetworkAccessManager>
#include <QSettings>

using namespace Qt::StringLiterals;

AppState::~AppState() = default;

QCoro::Task<std::unique_ptr<AppState>> AppState::create(Services services)
{
    std::unique_ptr<AppState> state(new AppState);
    AppState &s = *state;

    s.m_isShowingSettings = false;

    s.m_settingsStore = std::move(services.settingsStore);
    if (!s.m_settingsStore) {
        s.m_defaults = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, u"PactoraReview"_s,
                                                   u"PactoraReview"_s);
        s.m_settingsStore = std::make_unique<SettingsStore>(s.m_defaults.get());
    }

    s.m_credentialsStorage = std::move(services.credentialsStorage);
    if (!s.m_credentialsStorage)
        s.m_credentialsStorage = std::make_unique<CredentialsStorage>();

    s.m_reviewService = std::move(services.reviewService);
    if (!s.m_reviewService) {
        // The one network manager of the application: every request shares its connections.
        s.m_network = std::make_unique<QNetworkAccessManager>();
        s.m_reviewService = std::make_unique<ReviewService>(s.m_network.get());
    }

    s.m_documentLoader = std::move(services.documentLoader);
    if (!s.m_documentLoader)
        s.m_documentLoader = std::make_unique<DocumentLoader>();

    // An injected controller may already have its load scheduled; the default one is built after
    // the key has been read (below), so that its load, which also runs the folder migration, can
    // never overlap the key load's migration.
    s.m_historyController = std::move(services.historyController);

    s.m_templateStore = std::move(services.templateStore);
    if (!s.m_templateStore)
        s.m_templateStore = std::make_unique<TemplateStore>();

    s.m_settings = s.m_settingsStore->load();

    // The keyring answers asynchronously. The state is not shown to anybody yet, so nothing can
    // observe it half-built while we wait.
    s.m_credentials = co_await s.m_credentialsStorage->load();

    s.m_templates = s.m_templateStore->load();

    if (!s.m_historyController)
        s.m_historyController = std::make_unique<HistoryController>();

    L::current = s.m_settings.language;
    co_return state;
}

void AppState::setSettings(const Settings &settings)
{
    if (m_settings == settings)
        return;
    const bool languageChanged = m_settings.language != settings.language;
    m_settings = settings;
    if (languageChanged)
        L::current = settings.language;
    Q_EMIT settingsChanged();
    if (languageChanged)
        Q_EMIT this->languageChanged();
}

void AppState::setCredentials(const Credentials &credentials)
{
    if (m_credentials == credentials)
        return;
    m_credentials = credentials;
    Q_EMIT credentialsChanged();
}

void AppState::setIsShowingSettings(bool showing)
{
    if (m_isShowingSettings == showing)
        return;
    m_isShowingSettings = showing;
    Q_EMIT isShowingSettingsChanged();
}

void AppState::setTemplates(const QList<RequirementTemplate> &templates)
{
    if (m_templates == templates)
        return;
    m_templates = templates;
    Q_EMIT templatesChanged();
}
