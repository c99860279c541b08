/*
 * Turns one UpdateChecker run into an UpdateAlert the settings sheet keeps until dismissed, and
 * gives that alert's texts in the current interface language. checkForUpdate raises the busy flag,
 * emits changed(), and awaits the checker with a token from m_task. It maps the status or any
 * exception to an alert. After the await, the result is dropped if the flow was destroyed or the
 * check was cancelled. dismissAlert clears the alert.
 */
#include "settings/UpdateCheckFlow.h"

#include "look/ExternalLinks.h"

#include "core/L.h"
#include "engine/FailureText.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

// Release notes come from the network; an alert that would not fit on any screen helps nobody.
constexpr qsizetype maxNotesShown = 2000;

QString shownNotes(const QString &notes)
{
    // Notes of up to 2000 characters are shown whole. Longer ones are cut to their first 2000 with
    // an ellipsis added, so 2500 characters become 2001.
    if (notes.size() <= maxNotesShown)
        return notes;
    return notes.first(maxNotesShown) + u'…';
}

} // namespace

QString UpdateAlert::title() const
{
    if (kind == Kind::failure)
        return L::text(u"检查失败"_s, u"Check Failed"_s);
    return L::text(u"检查更新"_s, u"Check for Updates"_s);
}

QString UpdateAlert::text() const
{
    switch (kind) {
    case Kind::available:
        return L::text(u"发现新版本 "_s + info.latest + u"\n\n"_s + shownNotes(info.notes),
                       u"New version "_s + info.latest + u" available\n\n"_s + shownNotes(info.notes));
    case Kind::failure:
        return L::text(u"无法完成更新检查："_s + message, u"Unable to check for updates: "_s + message);
    case Kind::upToDate:
        // upToDate leaves the switch and uses the common return below, which also covers any other
        // value.
        break;
    }
    return L::text(u"当前已是最新版本。"_s, u"You're using the latest version."_s);
}

QString UpdateAlert::acceptButtonText() const
{
    if (kind == Kind::available)
        return L::text(u"前往下载"_s, u"Download"_s);
    return L::text(u"好的"_s, u"OK"_s);
}

std::optional<QString> UpdateAlert::cancelButtonText() const
{
    if (kind == Kind::available)
        return L::text(u"取消"_s, u"Cancel"_s);
    return std::nullopt;
}

std::optional<QUrl> UpdateAlert::downloadURL() const
{
    if (kind != Kind::available)
        return std::nullopt;
    // The address is trimmed before the check, so surrounding spaces or a newline do not cause a
    // refusal.
    return ExternalLinks::webAddress(info.download.trimmed());
}

QString UpdateAlert::refusedDownloadText() const
{
    return L::text(u"更新信息中的下载地址不是网页地址，已拒绝打开。"_s,
                   u"The download address in the update information is not a web address and was not opened."_s);
}

UpdateCheckFlow::UpdateCheckFlow(UpdateChecker checker, QObject *parent)
    : QObject(parent)
    , m_checker(std::move(checker))
{}

UpdateCheckFlow::~UpdateCheckFlow() = default;

QCoro::Task<void> UpdateCheckFlow::checkForUpdate()
{
    // A second click while a check runs returns at once, so only one check is in flight.
    if (m_isCheckingUpdate)
        co_return;
    m_isCheckingUpdate = true;
    Q_EMIT changed();

    // The coroutine may resume after this object is gone; the QPointer turns null then, which the
    // test after the await detects.
    const QPointer<UpdateCheckFlow> self(this);
    const CancellationToken cancellation = m_task.start();
    UpdateAlert alert;
    try {
        QCoro::Task<UpdateStatus> checking = m_checker.checkForUpdate(cancellation);
        const UpdateStatus status = co_await checking;
        alert = status.kind == UpdateStatus::Kind::updateAvailable ? UpdateAlert::available(status.info)
                                                                   : UpdateAlert::upToDate();
    } catch (const UpdateCheckerError &error) {
        alert = UpdateAlert::failure(error.errorDescription());
    } catch (...) {
        alert = UpdateAlert::failure(failureText(std::current_exception()));
    }
    // When the object is gone or the check was cancelled, nothing further is touched or signalled.
    if (!self || cancellation.isCancelled())
        co_return;
    m_updateAlert = alert;
    m_isCheckingUpdate = false;
    Q_EMIT changed();
}

void UpdateCheckFlow::dismissAlert()
{
    // No alert means no change, so no signal is emitted.
    if (!m_updateAlert)
        return;
    m_updateAlert.reset();
    Q_EMIT changed();
}
