#pragma once

#include "findings/Finding.h"
#include "findings/LocatedFindings.h"
#include "findings/QuoteLocator.h"

#include <QString>

// The words the findings screen and the exports show, in the interface language at the time of the
// call. The audits' names are also the result tabs' titles, so a finding's audit reads as the tab
// it came from.
namespace FindingTexts {

QString level(RiskLevel level);
QString stage(AuditStage stage);
QString status(QuoteStatus status);
// The status of every finding of a review whose contract text was not kept.
QString statusWithoutContract();

// "12 项问题 · 10 项已定位 · 1 项近似 · 2 项未找到", with "· 显示 3 项" when the filters hide some.
// Approximate locations are counted apart from the located ones.
QString header(const FindingCounts &counts, bool hasContract, int shown);
// An amendment's state: "待定" / "已接受" / "已拒绝".
QString amendmentState(Amendment::State state);

// What a screen reader reads for a row: "高 · 业务条款 · 付款期限不明 · 原文已定位".
QString rowName(const FindingRow &row, bool hasContract);

} // namespace FindingTexts
