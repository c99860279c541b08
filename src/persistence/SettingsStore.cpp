#include "persistence/SettingsStore.h"

#include <QSettings>

#include <algorithm>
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

// The stored whole number within [least, most]; the fallback when none is stored or it is not a
// number (a value outside the range is brought into it).
int storedNumber(const QSettings &settings, const QString &key, int least, int most, int fallback)
{
    bool ok = false;
    const int value = settings.value(key).toInt(&ok);
    return ok ? std::clamp(value, least, most) : fallback;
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
    settings.firstTokenWaitSeconds = storedNumber(*m_defaults, firstTokenWaitKey, Settings::minFirstTokenWaitSeconds,
                                                  Settings::maxFirstTokenWaitSeconds, settings.firstTokenWaitSeconds);
    settings.requestsAtOnce = storedNumber(*m_defaults, requestsAtOnceKey, Settings::minRequestsAtOnce,
                                           Settings::maxRequestsAtOnce, settings.requestsAtOnce);
    return settings;
}

void SettingsStore::save(const Settings &settings) const
{
    m_defaults->setValue(languageKey, AppLanguages::rawValue(settings.language));
    m_defaults->setValue(providerModeKey, Settings::providerModeRawValue(settings.provider.mode));
    m_defaults->setValue(providerBaseURLKey, settings.provider.baseURL);
    m_defaults->setValue(providerChatModelKey, settings.provider.chatModel);
    m_defaults->setValue(providerReasonerModelKey, settings.provider.reasonerModel);
    // Written only when they differ from the defaults, so a file of an earlier version's keys
    // stays as it was for a user who never changes them.
    const auto number = [this](const QString &key, int value, int fallback) {
        if (value == fallback)
            m_defaults->remove(key);
        else
            m_defaults->setValue(key, value);
    };
    number(firstTokenWaitKey, settings.firstTokenWaitSeconds, Settings::defaultFirstTokenWaitSeconds);
    number(requestsAtOnceKey, settings.requestsAtOnce, Settings::maxRequestsAtOnce);
    // Written through at once: there is no shutdown step that would flush it later.
    m_defaults->sync();
}
