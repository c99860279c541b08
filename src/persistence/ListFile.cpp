/*
 * Writes a user list's bytes without destroying a stored file that no longer decodes. The inner
 * step makes the private folder, checks any existing file with the caller's predicate, moves a
 * rejected one aside, and only then writes atomically. The public write adds the one-line report
 * on standard output.
 */
#include "persistence/ListFile.h"

#include "core/AppPaths.h"
#include "persistence/FileStorage.h"

#include <QFileInfo>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace ListFile {

namespace {

std::optional<QString> writeKeepingUnreadable(const QString &path, const QByteArray &bytes,
                                              const std::function<bool(const QByteArray &)> &readable,
                                              const AtomicFile::Options &options)
{
    // Each step stops at the first error, so nothing is written into a folder that could not be
    // made, and a file that could not be moved aside is left in place.
    if (std::optional<QString> error = FileStorage::createPrivateFolder(QFileInfo(path).absolutePath()))
        return error;
    if (AppPaths::exists(path)) {
        const std::optional<QByteArray> stored = FileStorage::readWhole(path);
        // A file that exists but cannot be read counts as rejected, the same as one the predicate
        // refuses.
        if (!stored || !readable(*stored)) {
            if (std::optional<QString> error = FileStorage::moveUnreadableFileAside(path))
                return error;
        }
    }
    return AtomicFile::write(path, bytes, options);
}

} // namespace

std::optional<QString> write(const QString &path, const QByteArray &bytes,
                             const std::function<bool(const QByteArray &)> &readable, const QString &storeName,
                             const AtomicFile::Options &options)
{
    std::optional<QString> error = writeKeepingUnreadable(path, bytes, readable, options);
    if (error) {
        const QByteArray line = (storeName + u" save error: "_s + *error + u'\n').toUtf8();
        std::fputs(line.constData(), stdout);
        std::fflush(stdout);
    }
    return error;
}

} // namespace ListFile
