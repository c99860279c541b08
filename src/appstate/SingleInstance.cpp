#include "appstate/SingleInstance.h"

#include "persistence/FileStorage.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QLocalSocket>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

const QByteArray activateRequest = "activate\n";

} // namespace

SingleInstance::SingleInstance(QString folder, QObject *parent)
    : QObject(parent)
    , m_folder(std::move(folder))
    , m_lock(m_folder + u"/instance.lock"_s)
{
    // A running copy keeps the lock for as long as it runs: only a lock whose process is gone
    // is stale, however old it is.
    m_lock.setStaleLockTime(0);
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *peer = m_server.nextPendingConnection()) {
            connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
            connect(peer, &QLocalSocket::readyRead, this, [this, peer] { readRequest(peer); });
            readRequest(peer);
        }
    });
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::lockFilePath() const
{
    return m_lock.fileName();
}

QString SingleInstance::socketPath() const
{
    const QString beside = m_folder + u"/instance.socket"_s;
    // A socket path must fit the system's limit (108 bytes on Linux); a folder deep down falls
    // back to the user's private runtime folder, under a name drawn from the folder.
    if (beside.toLocal8Bit().size() < 100)
        return beside;
    const QByteArray digest = QCryptographicHash::hash(m_folder.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + u"/PactoraReview-"_s +
           QString::fromLatin1(digest) + u".socket"_s;
}

bool SingleInstance::acquire()
{
    if (std::optional<QString> error = FileStorage::createPrivateFolder(m_folder)) {
        qWarning().noquote() << *error;
        return true;
    }
    if (!m_lock.tryLock(0)) {
        if (m_lock.error() == QLockFile::LockFailedError)
            return false;
        qWarning().noquote() << u"Could not take the lock %1; running without it"_s.arg(lockFilePath());
        return true;
    }
    listen();
    return true;
}

void SingleInstance::listen()
{
    // Holding the lock, this copy is the only one that may serve: a socket file left by a copy
    // that crashed is removed first.
    const QString path = socketPath();
    QLocalServer::removeServer(path);
    if (!m_server.listen(path))
        qWarning().noquote() << u"Could not listen on %1: %2"_s.arg(path, m_server.errorString());
}

bool SingleInstance::activateRunningInstance(int timeoutMilliseconds) const
{
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    if (!socket.waitForConnected(timeoutMilliseconds))
        return false;
    socket.write(activateRequest);
    if (!socket.waitForBytesWritten(timeoutMilliseconds))
        return false;
    socket.disconnectFromServer();
    return true;
}

void SingleInstance::readRequest(QLocalSocket *peer)
{
    // A request is one short line; anything else from the socket is dropped.
    if (peer->bytesAvailable() < activateRequest.size())
        return;
    const QByteArray request = peer->read(activateRequest.size());
    if (request == activateRequest)
        Q_EMIT activationRequested();
    peer->disconnectFromServer();
}
