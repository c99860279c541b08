#pragma once

#include "workflow/ResultTabs.h"

#include <QColor>
#include <QString>

// The texts and signs of a running review's stages, in the current interface language.
namespace StageTexts {

using Clock = StageProgress::Clock;

// In a few words: "等待中", "进行中 · 12 秒" ("进行中" without the time), "已完成", "失败".
QString state(const StageProgress &progress, bool withTime, Clock::time_point now = Clock::now());
// The segment's sign while the review runs: its own symbol once its answer is in.
QString symbol(ResultTab tab, const StageProgress &progress);
QColor colour(const StageProgress &progress, const QColor &normal);

// What the tab says while it has no answer: the headline, and the line below it (the time so far,
// or the failure as the user reads it).
QString headline(ResultTab tab, const StageProgress &progress);
QString detail(const StageProgress &progress, Clock::time_point now = Clock::now());

// "已完成 2/6 项" / "2 of 6 done", then " · 2 项排队中" / " · 2 queued" while stages wait for a
// request slot.
QString doneCount(int done, int total, int queued = 0);

// The running header's word on failed stages: "基础审核失败" for one, "2 个阶段失败" for several;
// empty for none. The button beside it: "重试此阶段" or "全部重试".
QString failedHeadline(const QList<ResultTab> &failed);
QString retryFailedLabel(const QList<ResultTab> &failed);

} // namespace StageTexts
