#include "core/AtomicFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace AtomicFile {

namespace {

// QSaveFile syncs the new file's content before renaming it over the old one, but the rename
// itself lives in the folder: until the folder is synced too, a power loss can bring back the old
// file (or none). A file system that cannot sync a folder has nothing better to offer, so a
// failure here is not the write's failure.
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

std::optional<QString> write(const QString &path, const QByteArray &data, const Options &options)
{
    return write(
        path, [&](const auto &write) { write(data); }, options);
}

std::optional<QString> write(const QString &path, const Producer &produce, const Options &options)
{
    QSaveFile file(path);
    // Unbuffered, so a short write (full disk, size limit) is seen here: through the buffer,
    // Qt 6.4 reports a write that stopped part-way as a success and would commit a cut file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return file.errorString();
    // The temporary file is renamed over the old one on commit, so setting the permissions
    // here means the content is never readable by others, not even for a moment.
    if (options.permissions && !file.setPermissions(*options.permissions)) {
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
    if (options.cancellation.isCancelled()) {
        file.cancelWriting();
        return std::nullopt;
    }
    if (!file.commit())
        return file.errorString();
    syncFolderOf(path);
    return std::nullopt;
}

} // namespace AtomicFile
