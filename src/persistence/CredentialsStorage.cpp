#include "persistence/CredentialsStorage.h"

#include "core/AppPaths.h"
#include "core/AtomicFile.h"
#include "persistence/FileStorage.h"

#include <QCoroSignal>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <qt6keychain/keychain.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Runs a configured job and waits for its answer without blocking the thread.
QCoro::Task<> run(QKeychain::Job *job)
{
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    // Started from the event loop, so the wait below is connected before any answer can arrive.
    QMetaObject::invokeMethod(job, &QKeychain::Job::start, Qt::QueuedConnection);
    // A named awaiter, not a temporary inside co_await: GCC 12 may destroy such a temporary twice.
    auto finished = qCoro(job, &QKeychain::Job::finished);
    co_await finished;
}

// The key of the credentials file's record, or nothing when the file cannot be read or decoded.
std::optional<QString> readCredentialsFile(const QString &path)
{
    const std::optional<QByteArray> bytes = FileStorage::readWhole(path);
    if (!bytes)
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(*bytes);
    const QJsonValue apiKey = document.object().value(u"apiKey"_s);
    if (!document.isObject() || !apiKey.isString())
        return std::nullopt;
    return apiKey.toString();
}

std::optional<QString> removeFileIfPresent(const QString &path)
{
    QFile file(path);
    if (!AppPaths::exists(path))
        return std::nullopt;
    if (!file.remove())
        return file.errorString();
    return std::nullopt;
}

// The secret store holds the key (or holds that there is none) from now on: mark that, so no
// older key file is read again, and remove the readable copy in our own folder. The legacy
// folder belongs to the earlier version, which may still be installed; it is left as it is.
std::optional<QString> settleInKeyring(const QString &fileURL, const QString &markerURL)
{
    if (std::optional<QString> error = FileStorage::createPrivateFolder(QFileInfo(markerURL).absolutePath()))
        return error;
    if (!AppPaths::exists(markerURL)) {
        const QByteArray text = "The API key of PactoraReview is kept in the desktop keyring. Older "
                                "credentials.json files are no longer read.\n";
        if (std::optional<QString> error = AtomicFile::write(markerURL, text, {AtomicFile::ownerOnly, {}}))
            return error;
    }
    return removeFileIfPresent(fileURL);
}

// Parameters by value: a coroutine keeps references as they are, and the caller's may not live on.
QCoro::Task<QKeychain::Error> writeToKeyring(QString service, QString key, QString apiKey, QString *errorString)
{
    auto job = std::make_unique<QKeychain::WritePasswordJob>(service);
    job->setKey(key);
    job->setTextData(apiKey);
    QCoro::Task<> running = run(job.get());
    co_await running;
    if (errorString)
        *errorString = job->errorString();
    co_return job->error();
}

} // namespace

QString CredentialsStorage::defaultFileURL()
{
    return AppPaths::applicationSupportDirectory() + u'/' + QString::fromUtf16(AppPaths::credentialsFileName);
}

QString CredentialsStorage::defaultLegacyFileURL()
{
    return AppPaths::legacyApplicationSupportDirectory() + u'/' + QString::fromUtf16(AppPaths::credentialsFileName);
}

CredentialsStorage::CredentialsStorage(QString fileURL, QString service, QString key, QString legacyFileURL)
    : m_fileURL(std::move(fileURL))
    , m_service(std::move(service))
    , m_key(std::move(key))
    , m_legacyFileURL(std::move(legacyFileURL))
{}

QString CredentialsStorage::keyringMarkerURL() const
{
    return QFileInfo(m_fileURL).absolutePath() + u"/credentials-in-keyring"_s;
}

QCoro::Task<Credentials> CredentialsStorage::load() const
{
    // Copies: the storage object may be gone by the time the secret store answers.
    const QString fileURL = m_fileURL;
    const QString legacyFileURL = m_legacyFileURL;
    const QString markerURL = keyringMarkerURL();
    const QString service = m_service;
    const QString key = m_key;
    auto job = std::make_unique<QKeychain::ReadPasswordJob>(service);
    job->setKey(key);
    QCoro::Task<> running = run(job.get());
    co_await running;
    if (job->error() == QKeychain::NoError) {
        // A plaintext copy that an earlier build made in our folder has no use beside the keyring.
        if (AppPaths::exists(fileURL) || !AppPaths::exists(markerURL))
            settleInKeyring(fileURL, markerURL);
        co_return Credentials{job->textData()};
    }
    // Once the secret store has been given the key, even a locked or missing secret store never
    // brings an older key back.
    if (AppPaths::exists(markerURL))
        co_return Credentials{};

    std::optional<QString> apiKey = readCredentialsFile(fileURL);
    if (!apiKey)
        apiKey = readCredentialsFile(legacyFileURL);
    if (!apiKey || apiKey->isEmpty())
        co_return Credentials{};
    if (job->error() == QKeychain::EntryNotFound) {
        // The first start after an upgrade: move the key into the secret store. Should that fail,
        // the file stays the key's only home and is read again next time.
        QCoro::Task<QKeychain::Error> writing = writeToKeyring(service, key, *apiKey, nullptr);
        if (co_await writing == QKeychain::NoError)
            settleInKeyring(fileURL, markerURL);
    }
    co_return Credentials{*apiKey};
}

QCoro::Task<std::optional<QString>> CredentialsStorage::save(QString apiKey) const
{
    const QString fileURL = m_fileURL;
    const QString markerURL = keyringMarkerURL();
    QString errorString;
    QCoro::Task<QKeychain::Error> writing = writeToKeyring(m_service, m_key, apiKey, &errorString);
    if (co_await writing != QKeychain::NoError)
        co_return errorString;
    // The key is safe in the secret store now: no readable copy may stay on disk.
    co_return settleInKeyring(fileURL, markerURL);
}

QCoro::Task<std::optional<QString>> CredentialsStorage::clear() const
{
    const QString fileURL = m_fileURL;
    const QString markerURL = keyringMarkerURL();
    auto job = std::make_unique<QKeychain::DeletePasswordJob>(m_service);
    job->setKey(m_key);
    QCoro::Task<> running = run(job.get());
    co_await running;
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound)
        co_return job->errorString();
    co_return settleInKeyring(fileURL, markerURL);
}
