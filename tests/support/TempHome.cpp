/*
 * Points XDG_DATA_HOME and XDG_CONFIG_HOME at subfolders of the object's own temporary folder
 * while it lives, and restores the saved values in the destructor. It also offers static helpers
 * to write, read and stat files.
 */
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

TempHome::TempHome()
    : m_oldData(qgetenv("XDG_DATA_HOME"))
    , m_oldConfig(qgetenv("XDG_CONFIG_HOME"))
{
    qputenv("XDG_DATA_HOME", dataHome().toUtf8());
    qputenv("XDG_CONFIG_HOME", configHome().toUtf8());
}

TempHome::~TempHome()
{
    qputenv("XDG_DATA_HOME", m_oldData);
    qputenv("XDG_CONFIG_HOME", m_oldConfig);
}

void TempHome::writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // An open failure is silent, so callers see it only when they read the file back.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

QByteArray TempHome::readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int TempHome::posixMode(const QString &path)
{
    struct stat st {
    };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    // The mask 07777 keeps the permission, setuid, setgid and sticky bits and drops the file type;
    // -1 means stat failed.
    return static_cast<int>(st.st_mode & 07777);
}

QString testDataPath(const QString &relative)
{
    // The environment value is decoded as local 8-bit here, whereas fixtureText decodes it as
    // UTF-8.
    return QString::fromLocal8Bit(qgetenv("PACTORA_TEST_DATA")) + QLatin1Char('/') + relative;
}
