#pragma once

#include "core/CancellationToken.h"
#include "settings/UpdateChecker.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <optional>

// The alert that ends an update check: a newer version, the running one is the newest, or the
// check failed. Texts are chosen when asked for.
struct UpdateAlert {
    enum class Kind { available, failure, upToDate };

    Kind kind = Kind::upToDate;
    UpdateInfo info; // available only
    QString message; // failure only

    static UpdateAlert available(const UpdateInfo &info) { return {Kind::available, info, {}}; }
    static UpdateAlert failure(const QString &message) { return {Kind::failure, {}, message}; }
    static UpdateAlert upToDate() { return {}; }

    QString title() const;
    QString text() const;
    // "前往下载" for a newer version, "好的" otherwise.
    QString acceptButtonText() const;
    // "取消" beside "前往下载"; the other alerts have a single button.
    std::optional<QString> cancelButtonText() const;

    // The address to open for a newer version: only a web address (https or http with a host).
    // The document comes from the network, so nothing else (a file, a script, another program's
    // scheme) is ever handed to the system.
    std::optional<QUrl> downloadURL() const;
    // What the user reads when the download address was refused.
    QString refusedDownloadText() const;

    friend bool operator==(const UpdateAlert &, const UpdateAlert &) = default;
};

// The update tab's check: one at a time, its alert kept until dismissed.
class UpdateCheckFlow : public QObject
{
    Q_OBJECT

public:
    explicit UpdateCheckFlow(UpdateChecker checker, QObject *parent = nullptr);
    ~UpdateCheckFlow() override;

    bool isCheckingUpdate() const { return m_isCheckingUpdate; }
    const std::optional<UpdateAlert> &updateAlert() const { return m_updateAlert; }

    // Does nothing while a check runs. The alert is set when the check ends.
    QCoro::Task<void> checkForUpdate();
    void dismissAlert();

Q_SIGNALS:
    void changed();

private:
    UpdateChecker m_checker;
    bool m_isCheckingUpdate = false;
    std::optional<UpdateAlert> m_updateAlert;
    // Closing the sheet stops a running check.
    CancellableTaskSlot m_task;
};
