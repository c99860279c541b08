#pragma once

#include <QList>
#include <QString>
#include <optional>

// The interface language. It also selects the language of the review prompts.
enum class AppLanguage { chinese, english };

namespace AppLanguages {
// Both languages in the order the language picker shows them.
QList<AppLanguage> all();
// Stored raw value: "zh-Hans" or "en".
QString rawValue(AppLanguage language);
// Exact match of a raw value; anything else gives nothing.
std::optional<AppLanguage> fromRawValue(const QString &raw);
// Name shown in the language picker, the same in both languages.
QString displayName(AppLanguage language);
} // namespace AppLanguages
