#include "persistence/SettingsStore.h"

#include <QSettings>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The stored string, taken as it is (an empty string stays empty); nothing when no string is
// stored under the key.
std::optional<QString> storedString(const QSettings &settings, const QString &key)
{
    if (!settings.contains(key))
        return std::nullopt;
    const QVariant value = settings.value(key);
    if (value.typeId() != QMetaType::QString && value.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    return value.toString();
}

} // namespace

SettingsStore::SettingsStore(QSettings *defaults)
    : m_defaults(defaults)
{}

Settings SettingsStore::load() const
{
    Settings settings;
    settings.language = storedString(*m_defaults, languageKey) == u"en"_s ? AppLanguage::english : AppLanguage::chinese;
    settings.provider.mode = storedString(*m_defaults, providerModeKey) == u"custom"_s
                                 ? Settings::ProviderMode::custom
                                 : Settings::ProviderMode::deepseek;
    settings.provider.baseURL = storedString(*m_defaults, providerBaseURLKey).value_or(Settings::defaultBaseURL());
    settings.provider.chatModel = storedString(*m_defaults, providerChatModelKey).value_or(settings.provider.chatModel);
    settings.provider.reasonerModel =
        storedString(*m_defaults, providerReasonerModelKey).value_or(settings.provider.reasonerModel);
    return settings;
}

void SettingsStore::save(const Settings &settings) const
{
    m_defaults->setValue(languageKey, AppLanguages::rawValue(settings.language));
    m_defaults->setValue(providerModeKey, Settings::providerModeRawValue(settings.provider.mode));
    m_defaults->setValue(providerBaseURLKey, settings.provider.baseURL);
    m_defaults->setValue(providerChatModelKey, settings.provider.chatModel);
    m_defaults->setValue(providerReasonerModelKey, settings.provider.reasonerModel);
    // Written through at once: there is no shutdown step that would flush it later.
    m_defaults->sync();
}
