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

} // namespace RiskLevels
