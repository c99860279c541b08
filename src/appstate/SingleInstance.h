#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

class QLocalSocket;

// One running copy of the application per user, so that no two copies write the history over
// each other. The first copy holds a lock file in the application folder and listens on a local
// socket there (the folder is private to the user). A later copy finds the lock taken, asks the
// running copy to bring its window to the front, and ends. A lock left by a copy that crashed is
// taken over.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    explicit SingleInstance(QString folder, QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when this copy is the one to run: it holds the lock, or the lock cannot be made at
    // all (an unwritable folder), in which case nothing stands in the way of starting.
    bool acquire();
    // Asks the running copy to show itself; true when the request was delivered.
    bool activateRunningInstance(int timeoutMilliseconds = 3000) const;

    QString lockFilePath() const;
    QString socketPath() const;

Q_SIGNALS:
    // Another copy was started: bring the window to the front.
    void activationRequested();

private:
    void listen();
    void readRequest(QLocalSocket *peer);

    QString m_folder;
    QLockFile m_lock;
    QLocalServer m_server;
};
