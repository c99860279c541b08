/*
 * Holds the edited copy of the key and settings behind the settings sheet. load copies them from
 * AppState, each setter changes one field through assign, and editedSettings assembles a Settings
 * value from the fields. saveChanges stores the key, then the settings, in the state, while
 * testConnection and fetchModels send requests with the edited, unsaved values. The async methods
 * set a busy flag and emit changed. After their awaits they check a QPointer to the model, and the
 * request methods also check a cancellation token, before touching fields.
 */
#include "settings/SettingsViewModel.h"

#include "appstate/AppState.h"
#include "core/L.h"
#include "engine/FailureText.h"
#include "engine/ReviewService.h"
#include "settings/ProviderAdvice.h"

#include <QDateTime>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// These texts stay Chinese in both interface languages.
const QString stateMissingText = u"内部状态未准备就绪，请稍后重试。"_s;
const QString missingInputsText = u"请填写 Base URL、审核模型和对话模型后再保存。"_s;
const QString saveFailedPrefix = u"保存失败："_s;
const QString savedText = u"设置已保存。"_s;

// One request of the connection test. Never throws: a failure becomes the result's message.
QCoro::Task<ModelTestResult> testModel(const ReviewService &service, QString prompt, QString modelName,
                                       Settings settings, Credentials credentials, CancellationToken cancellation)
{
    // The id is new for each result and the status starts empty, then the try or the catch below
    // sets it.
    ModelTestResult result{QUuid::createUuid(), modelName, {}};
    try {
        // The prompt asks for a Chinese answer, so the Chinese system prompt goes with it whatever
        // the interface language. The answer itself is not examined.
        QCoro::Task<QString> request =
            service.sendRequest(std::move(prompt), 0.0, modelName, std::move(settings), std::move(credentials),
                                AppLanguage::chinese, std::move(cancellation));
        co_await request;
        // Success means only that the request finished without throwing, stamped with the local
        // time it finished.
        result.status = ModelTestResult::TestStatus::success(QDateTime::currentDateTime());
    } catch (...) {
        result.status = ModelTestResult::TestStatus::failure(failureText(std::current_exception()));
    }
    co_return result;
}

} // namespace

SettingsViewModel::SettingsViewModel(QObject *parent)
    : QObject(parent)
{}

SettingsViewModel::~SettingsViewModel() = default;

template <typename T> void SettingsViewModel::assign(T &field, const T &value)
{
    // Equal values return early, so setting the same value again emits nothing and does not
    // refresh the sheet.
    if (field == value)
        return;
    field = value;
    Q_EMIT changed();
}

void SettingsViewModel::load(AppState *from)
{
    m_appState = from;
    if (from) {
        m_apiKey = from->credentials().apiKey;
        m_language = from->settings().language;
        const Settings::Provider &provider = from->settings().provider;
        m_providerMode = provider.mode;
        m_baseURL = provider.baseURL;
        m_chatModel = provider.chatModel;
        m_reasonerModel = provider.reasonerModel;
        m_firstTokenWaitSeconds = from->settings().firstTokenWaitSeconds;
        m_requestsAtOnce = from->settings().requestsAtOnce;
    }
    // Results and messages from an earlier session are dropped, and changed is emitted even
    // without a state, when only these are cleared.
    m_testResults.clear();
    m_inlineMessage.reset();
    Q_EMIT changed();
}

void SettingsViewModel::setApiKey(const QString &apiKey)
{
    assign(m_apiKey, apiKey);
}

void SettingsViewModel::setLanguage(AppLanguage language)
{
    assign(m_language, language);
}

void SettingsViewModel::setProviderMode(Settings::ProviderMode mode)
{
    assign(m_providerMode, mode);
}

void SettingsViewModel::setBaseURL(const QString &baseURL)
{
    assign(m_baseURL, baseURL);
}

void SettingsViewModel::setChatModel(const QString &chatModel)
{
    assign(m_chatModel, chatModel);
}

void SettingsViewModel::setReasonerModel(const QString &reasonerModel)
{
    assign(m_reasonerModel, reasonerModel);
}

void SettingsViewModel::setFirstTokenWaitSeconds(int seconds)
{
    // Out-of-range values are clamped to the Settings limits before comparing, so any value past
    // the maximum stores the maximum.
    assign(m_firstTokenWaitSeconds,
           std::clamp(seconds, Settings::minFirstTokenWaitSeconds, Settings::maxFirstTokenWaitSeconds));
}

void SettingsViewModel::setRequestsAtOnce(int requests)
{
    assign(m_requestsAtOnce, std::clamp(requests, Settings::minRequestsAtOnce, Settings::maxRequestsAtOnce));
}

Settings SettingsViewModel::editedSettings() const
{
    Settings settings;
    settings.language = m_language;
    settings.provider = effectiveProvider();
    settings.firstTokenWaitSeconds = m_firstTokenWaitSeconds;
    settings.requestsAtOnce = m_requestsAtOnce;
    return settings;
}

void SettingsViewModel::setInlineMessage(std::optional<InlineMessage> message)
{
    assign(m_inlineMessage, message);
}

bool SettingsViewModel::hasProviderInputs() const
{
    // The built-in provider needs no typed fields. A custom one needs all three, and fields of
    // blanks alone count as empty.
    if (m_providerMode == Settings::ProviderMode::deepseek)
        return true;
    return !m_baseURL.trimmed().isEmpty() && !m_chatModel.trimmed().isEmpty() && !m_reasonerModel.trimmed().isEmpty();
}

Settings::Provider SettingsViewModel::effectiveProvider() const
{
    // Whatever the custom fields hold, the built-in mode yields the default Provider, so those
    // fields never reach the saved settings.
    if (m_providerMode == Settings::ProviderMode::deepseek)
        return Settings::Provider();
    return normalized({Settings::ProviderMode::custom, m_baseURL, m_chatModel, m_reasonerModel});
}

Settings::Provider SettingsViewModel::normalized(const Settings::Provider &provider)
{
    return {provider.mode, provider.baseURL.trimmed(), provider.chatModel.trimmed(), provider.reasonerModel.trimmed()};
}

bool SettingsViewModel::hasChanges() const
{
    if (!m_appState)
        return true;
    Settings stored = m_appState->settings();
    // The stored provider is trimmed the same way as the edited one, so stored values with
    // surrounding blanks do not count as a change. The edited key is trimmed and compared with the
    // stored key as is.
    stored.provider = normalized(stored.provider);
    return m_apiKey.trimmed() != m_appState->credentials().apiKey || editedSettings() != stored;
}

bool SettingsViewModel::canTestConnection() const
{
    // A custom service may need no key: then the test goes without one, as every request would.
    return editedSettings().acceptsAPIKey(m_apiKey) && hasProviderInputs() && !m_isTestingConnection;
}

bool SettingsViewModel::baseURLHasEndpointPath() const
{
    return m_providerMode == Settings::ProviderMode::custom && ProviderAdvice::hasEndpointPath(m_baseURL);
}

bool SettingsViewModel::baseURLSendsInTheClear() const
{
    return m_providerMode == Settings::ProviderMode::custom && ProviderAdvice::sendsInTheClear(m_baseURL);
}

void SettingsViewModel::removeEndpointPathFromBaseURL()
{
    setBaseURL(ProviderAdvice::withoutEndpointPath(m_baseURL));
}

void SettingsViewModel::restoreDeepSeekDefaults()
{
    // Assigns the fields directly and emits changed once, instead of once per setter.
    const Settings::Provider builtIn;
    m_providerMode = builtIn.mode;
    m_baseURL = builtIn.baseURL;
    m_chatModel = builtIn.chatModel;
    m_reasonerModel = builtIn.reasonerModel;
    Q_EMIT changed();
}

QCoro::Task<bool> SettingsViewModel::saveChanges()
{
    // A second save while one is pending returns false at once.
    if (m_isSaving)
        co_return false;
    const QPointer<AppState> state = m_appState;
    if (!state) {
        setInlineMessage(InlineMessage::error(stateMissingText));
        co_return false;
    }
    if (!hasProviderInputs()) {
        setInlineMessage(InlineMessage::error(missingInputsText));
        co_return false;
    }

    const Settings settings = editedSettings();
    const QString key = m_apiKey.trimmed();
    // The key reaches the state before storage is attempted, so the running application uses it
    // even when storing fails.
    state->setCredentials(Credentials{key});

    const QPointer<SettingsViewModel> self(this);
    // assign emits changed here, so the sheet disables its Test button for the duration of the
    // save.
    assign(m_isSaving, true);
    // An empty key clears the stored key rather than saving an empty one. The task yields an error
    // text, or nothing on success.
    QCoro::Task<std::optional<QString>> storing =
        key.isEmpty() ? state->credentialsStorage().clear() : state->credentialsStorage().save(key);
    const std::optional<QString> failure = co_await storing;

    // The settings go with the key even when the sheet was closed meanwhile: the user asked for
    // both, and the key is already stored.
    if (state && !failure) {
        state->settingsStore().save(settings);
        // Also makes the language current and tells every screen to redraw.
        state->setSettings(settings);
    }
    // With the model gone, only the outcome is returned and no field is touched.
    if (!self)
        co_return !failure && state;
    // Fields are set directly rather than through assign, so each path below emits changed exactly
    // once with its message.
    m_isSaving = false;
    if (!state) {
        m_inlineMessage = InlineMessage::error(stateMissingText);
        Q_EMIT changed();
        co_return false;
    }
    if (failure) {
        m_inlineMessage = InlineMessage::error(saveFailedPrefix + *failure);
        Q_EMIT changed();
        co_return false;
    }
    m_inlineMessage = InlineMessage::success(savedText);
    m_testResults.clear();
    Q_EMIT changed();
    co_return true;
}

QCoro::Task<void> SettingsViewModel::testConnection()
{
    if (m_isTestingConnection)
        co_return;
    const QPointer<AppState> state = m_appState;
    if (!state) {
        setInlineMessage(InlineMessage::error(stateMissingText));
        co_return;
    }
    // The busy flag, cleared message and cleared results go out in one changed signal, so the
    // sheet shows the test as running.
    m_isTestingConnection = true;
    m_inlineMessage.reset();
    m_testResults.clear();
    Q_EMIT changed();

    // The edited values, not the stored ones: the user tests before saving.
    const Settings settings = editedSettings();
    const Credentials credentials{m_apiKey.trimmed()};
    const QString prompt = state->reviewService().prompts().connectionTestPrompt();
    // The token from start is checked after both awaits, and when it reports cancellation nothing
    // is published.
    const CancellationToken cancellation = m_testTask.start();
    const QPointer<SettingsViewModel> self(this);

    // Both requests are in flight at once; the results are published together, in model order.
    QCoro::Task<ModelTestResult> reviewModel =
        testModel(state->reviewService(), prompt, settings.provider.chatModel, settings, credentials, cancellation);
    QCoro::Task<ModelTestResult> conversationModel =
        testModel(state->reviewService(), prompt, settings.provider.reasonerModel, settings, credentials, cancellation);
    // The chat model's result always comes first and the reasoner model's second. testModel never
    // throws, so neither await can skip the other.
    ModelTestResult first = co_await reviewModel;
    ModelTestResult second = co_await conversationModel;
    // Nothing is published when the model is gone or the token reports cancellation.
    if (!self || cancellation.isCancelled())
        co_return;

    m_testResults = {std::move(first), std::move(second)};
    m_isTestingConnection = false;
    Q_EMIT changed();
}

bool SettingsViewModel::canFetchModels() const
{
    // Fetching needs a custom provider with an address and a key the settings accept. Model names
    // are not required.
    return m_providerMode == Settings::ProviderMode::custom && !m_baseURL.trimmed().isEmpty() &&
           editedSettings().acceptsAPIKey(m_apiKey) && !m_isFetchingModels;
}

QCoro::Task<void> SettingsViewModel::fetchModels()
{
    // Repeats the enabling rule, which also rejects a second fetch while one is running.
    if (!canFetchModels())
        co_return;
    const QPointer<AppState> state = m_appState;
    if (!state) {
        setInlineMessage(InlineMessage::error(stateMissingText));
        co_return;
    }
    m_isFetchingModels = true;
    m_inlineMessage.reset();
    Q_EMIT changed();
    Settings settings = editedSettings();
    // The address as typed, before the model fields are filled in.
    settings.provider.baseURL = m_baseURL.trimmed();
    const CancellationToken cancellation = m_fetchTask.start();
    const QPointer<SettingsViewModel> self(this);
    // models stays empty when listing throws, and failure then holds the text shown after the
    // prefix.
    std::optional<QStringList> models;
    QString failure;
    try {
        QCoro::Task<QStringList> listing =
            state->reviewService().listModels(settings, Credentials{m_apiKey.trimmed()}, cancellation);
        models = co_await listing;
    } catch (...) {
        failure = failureText(std::current_exception());
    }
    if (!self || cancellation.isCancelled())
        co_return;
    m_isFetchingModels = false;
    if (models) {
        m_availableModels = *models;
        // An empty list still replaces the available models but shows as an error. Otherwise the
        // count fills %1, so 12 models gives "12 models found: type in a model field to pick one."
        m_inlineMessage =
            models->isEmpty()
                ? InlineMessage::error(L::text(u"服务没有列出任何模型。"_s, u"The service lists no models."_s))
                : InlineMessage::success(L::text(u"已获取 %1 个模型：在审核模型和对话模型中输入即可选择。"_s,
                                                 u"%1 models found: type in a model field to pick one."_s)
                                             .arg(models->size()));
    } else {
        m_inlineMessage =
            InlineMessage::error(L::text(u"未能获取模型列表："_s, u"Could not fetch the models: "_s) + failure);
    }
    Q_EMIT changed();
}
