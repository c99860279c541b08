#include "settings/UpdateChecker.h"

#include "look/ExternalLinks.h"

#include "core/BuildInfo.h"
#include "core/L.h"
#include "engine/TransportError.h"
#include "settings/UpdateEndpoint.h"

#include <QCoroNetworkReply>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Deletes a reply on the next pass of the event loop: it may be inside one of its own signals.
struct LaterDeleter {
    void operator()(QNetworkReply *reply) const { reply->deleteLater(); }
};

// One version piece: an optional sign and ASCII digits only, within 64 bits; anything else is 0.
qint64 pieceValue(QStringView piece)
{
    QStringView digits = piece;
    if (digits.startsWith(u'+') || digits.startsWith(u'-'))
        digits = digits.sliced(1);
    if (digits.isEmpty())
        return 0;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return 0;
    }
    bool ok = false;
    const qint64 value = piece.toLongLong(&ok, 10);
    return ok ? value : 0;
}

// Errors below HTTP (connection, DNS, TLS, timeout, a body cut short) as opposed to an error
// status, whose body is still read: a valid document under any status is accepted.
bool isTransportFailure(const QNetworkReply &reply)
{
    const QNetworkReply::NetworkError error = reply.error();
    if (error == QNetworkReply::NoError)
        return false;
    const bool answered = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    return !answered || error < QNetworkReply::ContentAccessDenied;
}

} // namespace

std::optional<UpdateInfo> UpdateInfo::fromJson(const QByteArray &bytes)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue latest = object.value(u"latest"_s);
    const QJsonValue notes = object.value(u"notes"_s);
    const QJsonValue download = object.value(u"download"_s);
    if (!latest.isString() || !notes.isString() || !download.isString())
        return std::nullopt;
    return UpdateInfo{latest.toString(), notes.toString(), download.toString()};
}

QString UpdateCheckerError::errorDescription() const
{
    return m_kind == Kind::invalidEndpoint ? u"更新检查地址无效。"_s : u"返回的数据格式不正确。"_s;
}

std::optional<QUrl> UpdateChecker::endpointFromText(const QString &text)
{
    return ExternalLinks::webAddress(text);
}

std::optional<QUrl> UpdateChecker::defaultEndpoint()
{
    return endpointFromText(QString::fromUtf8(UpdateEndpoint::address));
}

QString UpdateChecker::runningVersion()
{
    const QString version = QString::fromUtf8(BuildInfo::version);
    return version.isEmpty() ? u"0.0.0"_s : version;
}

UpdateChecker::UpdateChecker(QNetworkAccessManager *session, std::optional<QUrl> endpoint)
    : m_session(session)
    , m_endpoint(std::move(endpoint))
{}

QCoro::Task<UpdateStatus> UpdateChecker::checkForUpdate(CancellationToken cancellation) const
{
    if (!m_endpoint)
        throw UpdateCheckerError(UpdateCheckerError::Kind::invalidEndpoint);
    if (!m_session)
        throw TransportError(L::text(u"网络不可用。"_s, u"The network is not available."_s), false);

    QNetworkRequest request(*m_endpoint);
    // The application's rule for every transfer: a minute without data fails it.
    request.setTransferTimeout(60000);
    const std::unique_ptr<QNetworkReply, LaterDeleter> reply(m_session->get(request));
    QNetworkReply *const watched = reply.get();

    // The document comes from the network: a body past the cap is not update information, and
    // reading on would only fill the memory.
    auto tooLarge = std::make_shared<bool>(false);
    QObject::connect(watched, &QNetworkReply::readyRead, watched, [watched, tooLarge] {
        if (watched->bytesAvailable() > maxDocumentBytes) {
            *tooLarge = true;
            watched->abort();
        }
    });
    const CancellationRegistration abortOnCancel = cancellation.onCancel([guarded = QPointer(watched)] {
        if (guarded)
            QMetaObject::invokeMethod(guarded, &QNetworkReply::abort, Qt::QueuedConnection);
    });

    co_await watched;

    if (cancellation.isCancelled())
        throw TransportError(u"Operation canceled"_s, true);
    if (*tooLarge)
        throw UpdateCheckerError(UpdateCheckerError::Kind::decodingFailed);
    if (isTransportFailure(*watched)) {
        // Qt reports its idle timeout as an aborted transfer; we did not abort it.
        if (watched->error() == QNetworkReply::OperationCanceledError)
            throw TransportError::idleTimeout();
        throw TransportError(watched->errorString(), false);
    }

    const std::optional<UpdateInfo> info = UpdateInfo::fromJson(watched->readAll());
    if (!info)
        throw UpdateCheckerError(UpdateCheckerError::Kind::decodingFailed);
    if (isVersion(info->latest, runningVersion()))
        co_return UpdateStatus::updateAvailable(*info);
    co_return UpdateStatus::upToDate();
}

QList<qint64> UpdateChecker::components(const QString &version)
{
    QList<qint64> values;
    for (const QStringView piece : QStringView(version).split(u'.', Qt::SkipEmptyParts))
        values.append(pieceValue(piece));
    return values;
}

bool UpdateChecker::isVersion(const QString &a, const QString &newerThan)
{
    const QList<qint64> left = components(a);
    const QList<qint64> right = components(newerThan);
    const qsizetype count = std::max(left.size(), right.size());
    for (qsizetype i = 0; i < count; ++i) {
        const qint64 l = left.value(i, 0);
        const qint64 r = right.value(i, 0);
        if (l != r)
            return l > r;
    }
    return false;
}
