#pragma once

#include "core/CancellationToken.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <exception>
#include <optional>

class QNetworkAccessManager;

// The update information document: three required strings, other members ignored.
struct UpdateInfo {
    QString latest;   // the newest version, dotted numbers such as 1.4.2
    QString notes;    // release notes, shown as they are
    QString download; // address opened when the user chooses to download

    // Nothing when the bytes are not a JSON object with the three members as strings.
    static std::optional<UpdateInfo> fromJson(const QByteArray &bytes);

    friend bool operator==(const UpdateInfo &, const UpdateInfo &) = default;
};

struct UpdateStatus {
    enum class Kind { updateAvailable, upToDate };

    Kind kind = Kind::upToDate;
    UpdateInfo info; // updateAvailable only

    static UpdateStatus updateAvailable(const UpdateInfo &info) { return {Kind::updateAvailable, info}; }
    static UpdateStatus upToDate() { return {}; }

    friend bool operator==(const UpdateStatus &, const UpdateStatus &) = default;
};

// The checker's own failures. Thrown by value; network failures are TransportErrors instead.
class UpdateCheckerError : public std::exception
{
public:
    enum class Kind { invalidEndpoint, decodingFailed };

    explicit UpdateCheckerError(Kind kind)
        : m_kind(kind)
    {}

    Kind kind() const { return m_kind; }
    // Chinese in both interface languages.
    QString errorDescription() const;
    const char *what() const noexcept override { return "update check failed"; }

    friend bool operator==(const UpdateCheckerError &a, const UpdateCheckerError &b) { return a.m_kind == b.m_kind; }

private:
    Kind m_kind;
};

// Answers on demand whether a newer version than the running one exists, from a small JSON
// document at a fixed address. Nothing is downloaded or installed.
class UpdateChecker
{
public:
    // Bodies above this size are not update information; the transfer is stopped there.
    static constexpr qint64 maxDocumentBytes = 1024 * 1024;

    // An http(s) address with a host, or nothing.
    static std::optional<QUrl> endpointFromText(const QString &text);
    // The address set when the application was built.
    static std::optional<QUrl> defaultEndpoint();
    // The running version from the build, or "0.0.0" when the build did not name one.
    static QString runningVersion();

    // The network manager is not owned and must outlive the checks.
    UpdateChecker(QNetworkAccessManager *session, std::optional<QUrl> endpoint);

    const std::optional<QUrl> &endpoint() const { return m_endpoint; }

    // Fetches the document and compares its version with the running one. Throws
    // UpdateCheckerError, or a TransportError for network failures (Qt's description; the idle
    // timeout in our words). The HTTP status is not examined: a valid document is accepted under
    // any status, anything else is decodingFailed. Cancelling aborts the transfer.
    QCoro::Task<UpdateStatus> checkForUpdate(CancellationToken cancellation = {}) const;

    // True when version a is newer than version b: dotted pieces compared as signed integers,
    // empty pieces dropped, missing pieces and pieces that are not integers count as 0.
    static bool isVersion(const QString &a, const QString &newerThan);
    static QList<qint64> components(const QString &version);

private:
    QNetworkAccessManager *m_session;
    std::optional<QUrl> m_endpoint;
};
