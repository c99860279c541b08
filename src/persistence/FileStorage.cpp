/*
 * Small file helpers that report failure as a description and success as nothing.
 * createPrivateFolder works from the root down, and moveUnreadableFileAside keeps a file that
 * could not be read under a fresh name.
 */
#include "persistence/FileStorage.h"

#include "core/AppPaths.h"
#include "core/AtomicFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace FileStorage {

std::optional<QByteArray> readWhole(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

std::optional<QString> createPrivateFolder(const QString &path)
{
    const QFileInfo info(path);
    // An existing folder returns at once, and its permissions are not changed.
    if (info.isDir())
        return std::nullopt;
    if (AppPaths::exists(path))
        return u"Could not create the folder %1: something else is in its place"_s.arg(path);
    const QString parent = info.absolutePath();
    // At the root the parent path equals the path itself, which ends the recursion.
    if (parent != info.absoluteFilePath()) {
        if (std::optional<QString> error = createPrivateFolder(parent))
            return error;
    }
    if (!QDir(parent).mkdir(info.fileName(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return u"Could not create the folder %1"_s.arg(path);
    return std::nullopt;
}

std::optional<QString> moveUnreadableFileAside(const QString &path)
{
    const QString stem = path + u".unreadable-"_s + QDateTime::currentDateTime().toString(u"yyyyMMdd-HHmmss"_s);
    QString target = stem;
    // If the timestamped name is taken, "-2", "-3" and so on are appended until a free name is
    // found.
    for (int n = 2; AppPaths::exists(target); ++n)
        target = stem + u'-' + QString::number(n);
    QFile file(path);
    if (!file.rename(target))
        return file.errorString();
    // The kept file holds the user's data: it stays private even if the original was not.
    QFile::setPermissions(target, AtomicFile::ownerOnly);
    return std::nullopt;
}

} // namespace FileStorage
