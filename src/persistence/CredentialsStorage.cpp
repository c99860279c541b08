#include "persistence/CredentialsStorage.h"

#include "core/AppPaths.h"
#include "persistence/FileStorage.h"

#include <QCoroSignal>
#include <QFile>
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
    if (!file.exists())
        return std::nullopt;
    if (!file.remove())
        return file.errorString();
    return std::nullopt;
}

} // namespace

QString CredentialsStorage::defaultFileURL()
{
    return AppPaths::applicationSupportDirectory() + u'/' + QString::fromUtf16(AppPaths::credentialsFileName);
}

CredentialsStorage::CredentialsStorage(QString fileURL, QString service, QString key)
    : m_fileURL(std::move(fileURL))
    , m_service(std::move(service))
    , m_key(std::move(key))
{}

QCoro::Task<Credentials> CredentialsStorage::load() const
{
    // Copies: the storage object may be gone by the time the secret store answers.
    const QString fileURL = m_fileURL;
    auto job = std::make_unique<QKeychain::ReadPasswordJob>(m_service);
    job->setKey(m_key);
    QCoro::Task<> running = run(job.get());
    co_await running;
    if (job->error() == QKeychain::NoError)
        co_return Credentials{job->textData()};

    if (!QFile::exists(fileURL))
        AppPaths::ensureApplicationDirectoriesExist(); // may copy the legacy file; a failure only means no key
    co_return Credentials{readCredentialsFile(fileURL).value_or(QString())};
}

QCoro::Task<std::optional<QString>> CredentialsStorage::save(QString apiKey) const
{
    const QString fileURL = m_fileURL;
    auto job = std::make_unique<QKeychain::WritePasswordJob>(m_service);
    job->setKey(m_key);
    job->setTextData(apiKey);
    QCoro::Task<> running = run(job.get());
    co_await running;
    if (job->error() != QKeychain::NoError)
        co_return job->errorString();
    // The key is safe in the secret store now: no readable copy may stay on disk.
    co_return removeFileIfPresent(fileURL);
}

QCoro::Task<std::optional<QString>> CredentialsStorage::clear() const
{
    const QString fileURL = m_fileURL;
    auto job = std::make_unique<QKeychain::DeletePasswordJob>(m_service);
    job->setKey(m_key);
    QCoro::Task<> running = run(job.get());
    co_await running;
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound)
        co_return job->errorString();
    co_return removeFileIfPresent(fileURL);
}
