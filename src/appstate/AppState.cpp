#include "appstate/AppState.h"

#include "core/AppPaths.h"
#include "core/L.h"
#include "documents/DocumentLoader.h"
#include "engine/ReviewService.h"
#include "persistence/CredentialsStorage.h"
#include "persistence/HistoryController.h"
#include "persistence/SettingsStore.h"
#include "persistence/TemplateStore.h"
#include "playbook/StarterPlaybooks.h"
#include "recognition/TextRecognitionRunner.h"

#include <QCoroSignal>
#include <QDebug>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QSettings>
#include <QTimer>

using namespace Qt::StringLiterals;

AppState::~AppState() = default;

std::unique_ptr<AppState> AppState::build(Services services)
{
    std::unique_ptr<AppState> state(new AppState);
    AppState &s = *state;

    // Once, before any store runs: the stores only read and write their own files, so no two
    // threads ever copy at once, and a file that could not be copied is tried again next start.
    const AppPaths::Preparation preparation = AppPaths::ensureApplicationDirectoriesExist();
    for (const QString &line : preparation.descriptions())
        qWarning().noquote() << line;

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
    s.m_textRecognitionHelper =
        services.textRecognitionHelper.value_or(TextRecognitionRunner::helperBesideApplication());

    // Its load is scheduled from the event loop, so it runs after this construction.
    s.m_historyController = std::move(services.historyController);
    if (!s.m_historyController)
        s.m_historyController = std::make_unique<HistoryController>();

    s.m_templateStore = std::move(services.templateStore);
    if (!s.m_templateStore)
        s.m_templateStore = std::make_unique<TemplateStore>();

    s.m_playbookStore = std::move(services.playbookStore);
    if (!s.m_playbookStore)
        s.m_playbookStore = std::make_unique<PlaybookStore>();

    s.m_settings = s.m_settingsStore->load();

    // The keyring answers asynchronously, and a locked one may never answer: the window does
    // not wait for it.
    s.m_isLoadingCredentials = true;
    QTimer::singleShot(services.keyLoadTimeout.value_or(std::chrono::seconds(30)), &s,
                       [&s] { s.finishLoadingCredentials(std::nullopt); });
    (void)s.loadCredentials();

    s.m_templates = s.m_templateStore->load();
    // The starters stand in until the user keeps a list of their own (deleting them included).
    s.m_playbooks =
        s.m_playbookStore->hasFile() ? s.m_playbookStore->load() : StarterPlaybooks::all(s.m_settings.language);

    L::current = s.m_settings.language;
    return state;
}

QCoro::Task<std::unique_ptr<AppState>> AppState::create(Services services)
{
    std::unique_ptr<AppState> state = build(std::move(services));
    if (state->isLoadingCredentials()) {
        auto finished = qCoro(state.get(), &AppState::credentialsLoadFinished);
        co_await finished;
    }
    co_return state;
}

QCoro::Task<> AppState::loadCredentials()
{
    QPointer<AppState> self(this);
    // The storage copies what it needs before it waits, so it may go with this state meanwhile.
    QCoro::Task<Credentials> loading = m_credentialsStorage->load();
    const Credentials loaded = co_await loading;
    if (self)
        finishLoadingCredentials(loaded);
}

void AppState::finishLoadingCredentials(const std::optional<Credentials> &loaded)
{
    // A load that timed out, or that a key set by the user overtook, changes nothing.
    if (!m_isLoadingCredentials)
        return;
    m_isLoadingCredentials = false;
    if (loaded)
        setCredentials(*loaded);
    Q_EMIT credentialsLoadFinished();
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
    if (m_isLoadingCredentials) {
        m_isLoadingCredentials = false;
        Q_EMIT credentialsLoadFinished();
    }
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

void AppState::saveTemplates(const QList<RequirementTemplate> &templates)
{
    setTemplates(templates);
    writeTemplates();
}

void AppState::setPlaybooks(const QList<Playbook> &playbooks)
{
    if (m_playbooks == playbooks)
        return;
    m_playbooks = playbooks;
    Q_EMIT playbooksChanged();
}

void AppState::savePlaybooks(const QList<Playbook> &playbooks)
{
    setPlaybooks(playbooks);
    writePlaybooks();
}

void AppState::writePlaybooks()
{
    if (const std::optional<QString> error = m_playbookStore->save(m_playbooks))
        m_playbooksSaveRetry.failed(*error);
    else
        m_playbooksSaveRetry.succeeded();
}

void AppState::writeTemplates()
{
    if (const std::optional<QString> error = m_templateStore->save(m_templates))
        m_templatesSaveRetry.failed(*error);
    else
        m_templatesSaveRetry.succeeded();
}
