#pragma once

#include "core/RiskLevel.h"

#include <QList>
#include <QString>
#include <QStringList>

// One issue raised by an audit answer, as the model wrote it in its table.

// Which of the three audits raised a finding. The review pipeline has its own list of stages;
// findings only come from these three, and this module sits below the engine.
enum class AuditStage { foundation, business, legal };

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

    friend bool operator==(const Finding &, const Finding &) = default;
};

namespace RiskLevels {
// The level a cell names: the emoji first (🔴 high, 🟠/🟡 medium, 🔵/🟢 low), then the
// first of the words 高/中/低, high/medium/moderate/low and a few synonyms; unknown otherwise.
RiskLevel fromCell(const QString &cell);
} // namespace RiskLevels
