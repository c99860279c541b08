#pragma once

#include <QString>
#include <QTemporaryDir>

// Points XDG_DATA_HOME and XDG_CONFIG_HOME at a fresh temporary folder for the life of the
// object, so each test starts with no application folder, no legacy folder and no settings.
class TempHome
{
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome &) = delete;
    TempHome &operator=(const TempHome &) = delete;

    QString path() const { return m_dir.path(); }
    QString dataHome() const { return m_dir.path() + QStringLiteral("/data"); }
    QString configHome() const { return m_dir.path() + QStringLiteral("/config"); }

    // Writes bytes to a file below the temporary folder, creating its parent folders.
    static void writeFile(const QString &path, const QByteArray &bytes);
    static QByteArray readFile(const QString &path);
    // The POSIX permission bits (for example 0700) of a file or folder.
    static int posixMode(const QString &path);

private:
    QTemporaryDir m_dir;
    QByteArray m_oldData;
    QByteArray m_oldConfig;
};

// Path of a committed fixture under tests/data.
QString testDataPath(const QString &relative);
