#include "persistence/FileStorage.h"

#include "core/AppPaths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace FileStorage {

namespace {

// QSaveFile syncs the new file's content before renaming it over the old one, but the rename
// itself lives in the folder: until the folder is synced too, a power loss can bring back the old
// file (or none). A file system that cannot sync a folder has nothing better to offer, so a
// failure here is not the save's failure.
void syncFolderOf(const QString &path)
{
#ifdef Q_OS_UNIX
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    (void)::fsync(fd);
    ::close(fd);
#else
    Q_UNUSED(path)
#endif
}

} // namespace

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
    if (info.isDir())
        return std::nullopt;
    if (AppPaths::exists(path))
        return u"Could not create the folder %1: something else is in its place"_s.arg(path);
    const QString parent = info.absolutePath();
    if (parent != info.absoluteFilePath()) {
        if (std::optional<QString> error = createPrivateFolder(parent))
            return error;
    }
    if (!QDir(parent).mkdir(info.fileName(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return u"Could not create the folder %1"_s.arg(path);
    return std::nullopt;
}

std::optional<QString> writeAtomically(const QString &path, const QByteArray &data,
                                       std::optional<QFileDevice::Permissions> permissions)
{
    return writeAtomically(
        path, [&](const auto &write) { write(data); }, permissions);
}

std::optional<QString> writeAtomically(const QString &path, const Producer &produce,
                                       std::optional<QFileDevice::Permissions> permissions)
{
    QSaveFile file(path);
    // Unbuffered, so a short write (full disk, size limit) is seen here: through the buffer,
    // Qt 6.4 reports a write that stopped part-way as a success and would commit a cut file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return file.errorString();
    // The temporary file is renamed over the old one on commit, so setting the permissions
    // here means the content is never readable by others, not even for a moment.
    if (permissions && !file.setPermissions(*permissions)) {
        const QString error = file.errorString();
        file.cancelWriting();
        return error;
    }
    std::optional<QString> error;
    produce([&](QByteArrayView piece) {
        qint64 written = 0;
        while (!error && written < piece.size()) {
            // The write after a short one fails with the system's reason (for example "No space left").
            const qint64 n = file.write(piece.data() + written, piece.size() - written);
            if (n <= 0)
                error = file.errorString();
            else
                written += n;
        }
        return !error;
    });
    if (error) {
        file.cancelWriting();
        return error;
    }
    if (!file.commit())
        return file.errorString();
    syncFolderOf(path);
    return std::nullopt;
}

std::optional<QString> moveUnreadableFileAside(const QString &path)
{
    const QString stem = path + u".unreadable-"_s + QDateTime::currentDateTime().toString(u"yyyyMMdd-HHmmss"_s);
    QString target = stem;
    for (int n = 2; AppPaths::exists(target); ++n)
        target = stem + u'-' + QString::number(n);
    QFile file(path);
    if (!file.rename(target))
        return file.errorString();
    // The kept file holds the user's data: it stays private even if the original was not.
    QFile::setPermissions(target, ownerOnly);
    return std::nullopt;
}

} // namespace FileStorage
