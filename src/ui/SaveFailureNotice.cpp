/*
 * Turns the failure reasons of the two SaveRetry stores into user-facing text. banner gives one
 * line per failing store, history first. quitQuestion picks one of three questions depending on
 * which stores failed. Both return an empty string when nothing failed.
 */
#include "ui/SaveFailureNotice.h"

#include "appstate/AppState.h"
#include "core/L.h"
#include "core/SentenceText.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace SaveFailureNotice {

namespace {

QString reasonOf(const QString &reason)
{
    // The reason is fitted into the sentence by L::inSentence. If that yields empty text, a
    // generic unknown error stands in, so the colon is never followed by nothing.
    const QString text = L::inSentence(reason);
    return text.isEmpty() ? L::text(u"未知错误"_s, u"unknown error"_s) : text;
}

} // namespace

Failures of(AppState &state)
{
    return {state.historyController().saveRetry().failure(), state.templatesSaveRetry().failure()};
}

QString banner(const Failures &failures)
{
    QStringList lines;
    if (failures.history)
        lines.append(L::text(u"历史记录未能保存：%1。结果仍在窗口中，问题解决后会自动重试。"_s,
                             u"The history could not be saved: %1. The results stay in the window and saving is "
                             u"retried once the problem is fixed."_s)
                         .arg(reasonOf(*failures.history)));
    if (failures.templates)
        lines.append(L::text(u"需求模板未能保存：%1。模板仍在列表中，问题解决后会自动重试。"_s,
                             u"The requirement templates could not be saved: %1. They stay in the list and saving is "
                             u"retried once the problem is fixed."_s)
                         .arg(reasonOf(*failures.templates)));
    // With only the templates failing, the result is a single line with no leading newline.
    return lines.join(u'\n');
}

QString quitQuestion(const Failures &failures)
{
    // Both stores are checked first, so the single-store questions are reached only when exactly
    // one store failed.
    if (failures.history && failures.templates)
        return L::text(u"历史记录和需求模板尚未保存，仍要退出吗？"_s,
                       u"The history and the requirement templates have not been saved. Quit anyway?"_s);
    if (failures.history)
        return L::text(u"历史记录尚未保存，仍要退出吗？"_s, u"The history has not been saved. Quit anyway?"_s);
    if (failures.templates)
        return L::text(u"需求模板尚未保存，仍要退出吗？"_s,
                       u"The requirement templates have not been saved. Quit anyway?"_s);
    return {};
}

} // namespace SaveFailureNotice
