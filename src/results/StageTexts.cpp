/*
 * Turns a stage's progress into the words, symbol name and colour shown for it, each chosen by a
 * switch over the progress state. Running times are whole seconds computed from progress.elapsed
 * at the time point passed in. The running header's done count, failure headline and retry label
 * are built here too. Every text is chosen in the interface language through L::text at call time,
 * so callers must ask again after a language change.
 */
#include "results/StageTexts.h"

#include "core/L.h"
#include "look/UiStyle.h"

#include <chrono>

using namespace Qt::StringLiterals;
using State = StageProgress::State;

namespace StageTexts {

namespace {

QString seconds(const StageProgress &progress, Clock::time_point now)
{
    // duration_cast truncates, so 4.9 s elapsed is shown as 4.
    const auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(progress.elapsed(now));
    return QString::number(elapsed.count());
}

} // namespace

QString state(const StageProgress &progress, bool withTime, Clock::time_point now)
{
    switch (progress.state) {
    case State::waiting:
        return L::text(u"等待中"_s, u"Waiting"_s);
    case State::queued:
        return L::text(u"排队中"_s, u"Queued"_s);
    case State::running:
        if (!withTime)
            return L::text(u"进行中"_s, u"Running"_s);
        return L::text(u"进行中 · %1 秒"_s, u"Running · %1 s"_s).arg(seconds(progress, now));
    case State::done:
        return L::text(u"已完成"_s, u"Done"_s);
    case State::failed:
        return L::text(u"失败"_s, u"Failed"_s);
    }
    // Reached only with a value outside the listed states, and gives an empty text.
    return {};
}

QString symbol(ResultTab tab, const StageProgress &progress)
{
    switch (progress.state) {
    case State::waiting:
    // Waiting and queued share the clock; a done stage shows its tab's own symbol.
    case State::queued:
        return u"clock"_s;
    case State::running:
        return u"hourglass"_s;
    case State::done:
        return ResultTabs::symbol(tab);
    case State::failed:
        return u"exclamationmark.triangle.fill"_s;
    }
    return {};
}

QColor colour(const StageProgress &progress, const QColor &normal)
{
    switch (progress.state) {
    case State::running:
        return UiStyle::blue();
    case State::failed:
        return UiStyle::orange();
    case State::waiting:
    case State::queued:
    case State::done:
        // Waiting, queued and done use the colour the caller passes in.
        break;
    }
    return normal;
}

QString headline(ResultTab tab, const StageProgress &progress)
{
    const QString title = ResultTabs::title(tab);
    switch (progress.state) {
    case State::waiting:
        // The summary gets its own waiting text because it starts only after the other five
        // outputs.
        if (tab == ResultTab::summary)
            return L::text(u"审核概要将在其余五项完成后生成"_s,
                           u"The summary is written once the other five are done"_s);
        return L::text(u"等待开始…"_s, u"Waiting to start…"_s);
    case State::queued:
        return L::text(u"排队中：等待其他请求完成…"_s, u"Queued: waiting for other requests to finish…"_s);
    case State::running:
        return L::text(u"正在生成%1…"_s, u"Generating %1…"_s).arg(title);
    case State::failed:
        return L::text(u"%1未能生成"_s, u"%1 could not be generated"_s).arg(title);
    case State::done:
        return title;
    }
    return {};
}

QString detail(const StageProgress &progress, Clock::time_point now)
{
    switch (progress.state) {
    case State::running:
        return L::text(u"已用时 %1 秒"_s, u"%1 s elapsed"_s).arg(seconds(progress, now));
    case State::failed:
        // The error's description, or empty when the progress carries no error; StageStatusView
        // hides an empty detail.
        return progress.error ? progress.error->errorDescription() : QString();
    case State::waiting:
    case State::queued:
    case State::done:
        break;
    }
    return {};
}

QString doneCount(int done, int total, int queued)
{
    // Example: done 3, total 6, queued 2 gives "3 of 6 done · 2 queued"; a queued value of 0 or
    // less leaves just "3 of 6 done".
    const QString count = L::text(u"已完成 %1/%2 项"_s, u"%1 of %2 done"_s).arg(done).arg(total);
    if (queued <= 0)
        return count;
    return count + L::text(u" · %1 项排队中"_s, u" · %1 queued"_s).arg(queued);
}

QString failedHeadline(const QList<ResultTab> &failed)
{
    if (failed.isEmpty())
        return {};
    // One failure names its tab; two give "2 stages failed".
    if (failed.size() == 1)
        return L::text(u"%1失败"_s, u"%1 failed"_s).arg(ResultTabs::title(failed.constFirst()));
    return L::text(u"%1 个阶段失败"_s, u"%1 stages failed"_s).arg(failed.size());
}

QString retryFailedLabel(const QList<ResultTab> &failed)
{
    // Only more than one failure gives Retry All; one failure, or an empty list, gives the
    // single-stage label.
    return failed.size() > 1 ? L::text(u"全部重试"_s, u"Retry All"_s) : L::text(u"重试此阶段"_s, u"Retry this stage"_s);
}

} // namespace StageTexts
