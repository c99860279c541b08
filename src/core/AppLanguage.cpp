/*
 * Maps the two interface languages to stored codes and display names; rawValue and displayName
 * treat every value other than english as chinese.
 */
#include "core/AppLanguage.h"

using namespace Qt::StringLiterals;

namespace AppLanguages {

QList<AppLanguage> all()
{
    return {AppLanguage::chinese, AppLanguage::english};
}

QString rawValue(AppLanguage language)
{
    return language == AppLanguage::english ? u"en"_s : u"zh-Hans"_s;
}

std::optional<AppLanguage> fromRawValue(const QString &raw)
{
    if (raw == u"zh-Hans")
        return AppLanguage::chinese;
    if (raw == u"en")
        return AppLanguage::english;
    return std::nullopt;
}

QString displayName(AppLanguage language)
{
    return language == AppLanguage::english ? u"English"_s : u"简体中文"_s;
}

} // namespace AppLanguages
