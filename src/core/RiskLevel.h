#pragma once

#include "core/AppLanguage.h"

#include <QString>

#include <optional>

// How much a finding, or a departure from a playbook rule, puts our side at risk. Unknown is what
// a model's cell that names no level reads as; a rule always names one of the other three.
enum class RiskLevel { high, medium, low, unknown };

namespace RiskLevels {
// Stored raw value of a rule's level: "high", "medium", "low" (unknown has none: empty).
QString rawValue(RiskLevel level);
// Exact match of one of the three; nothing otherwise.
std::optional<RiskLevel> fromRawValue(const QString &raw);
// A rule's level as a person writes it: 高 / 中 / 低, High / Medium / Low (unknown reads as medium,
// the level a rule has when none is said).
QString word(RiskLevel level, AppLanguage language);
} // namespace RiskLevels
