/*
 * Converts risk levels to their stored strings and back, and to words for display in either
 * language.
 */
#include "core/RiskLevel.h"

using namespace Qt::StringLiterals;

namespace RiskLevels {

QString rawValue(RiskLevel level)
{
    switch (level) {
    case RiskLevel::high:
        return u"high"_s;
    case RiskLevel::medium:
        return u"medium"_s;
    case RiskLevel::low:
        return u"low"_s;
    case RiskLevel::unknown:
        // Unknown has no raw value and gives empty text; fromRawValue never tries it, so stored
        // text can never read back as unknown.
        break;
    }
    return {};
}

std::optional<RiskLevel> fromRawValue(const QString &raw)
{
    for (RiskLevel level : {RiskLevel::high, RiskLevel::medium, RiskLevel::low}) {
        if (raw == rawValue(level))
            return level;
    }
    return std::nullopt;
}

QString word(RiskLevel level, AppLanguage language)
{
    const bool english = language == AppLanguage::english;
    switch (level) {
    case RiskLevel::high:
        return english ? u"High"_s : u"高"_s;
    case RiskLevel::low:
        return english ? u"Low"_s : u"低"_s;
    case RiskLevel::medium:
    case RiskLevel::unknown:
        break;
    }
    // Medium, unknown and any value outside the enumerators all share this fallback word.
    return english ? u"Medium"_s : u"中"_s;
}

} // namespace RiskLevels
