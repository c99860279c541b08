#pragma once

#include "core/RiskLevel.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One issue raised by an audit answer, as the model wrote it in its table.

// Which of the three audits raised a finding. The review pipeline has its own list of stages;
// findings only come from these three, and this module sits below the engine.
enum class AuditStage { foundation, business, legal };

// How a contract stands against one rule of the user's playbook, as the playbook check's table says
// (符合 / 偏离 / 缺失, Meets / Deviates / Missing).
enum class RuleStatus { meets, deviates, missing };

struct Finding {
    AuditStage stage = AuditStage::foundation;
    // The number the model gave the row; the row's place in its answer (1, 2, …) when the
    // number is missing or not a number.
    int number = 0;
    QString type;
    // The quoted passages of the original-text cell, without quotation marks or the article
    // and clause references around them. Empty when the row quotes nothing.
    QStringList quotes;
    QString quoteCell; // the original-text cell as written, markdown removed
    QString reason;
    QString suggestion;
    RiskLevel level = RiskLevel::unknown;
    // Only in a table with a status column (the playbook check's): how the contract stands
    // against the row's rule; nothing when the cell is empty or says none of the three.
    std::optional<RuleStatus> status;

    friend bool operator==(const Finding &, const Finding &) = default;
};

namespace RuleStatuses {
// The status a cell names. A departure is read first, so "部分符合" (partly meets) and "不符合" are
// deviations although they contain "符合"; then missing (缺失, 未约定, not addressed, …), then meets.
std::optional<RuleStatus> fromCell(const QString &cell);
} // namespace RuleStatuses

namespace RiskLevels {
// The level a cell names: the emoji first (🔴 high, 🟠/🟡 medium, 🔵/🟢 low), then the
// first of the words 高/中/低, high/medium/moderate/low and a few synonyms; unknown otherwise.
RiskLevel fromCell(const QString &cell);
} // namespace RiskLevels
