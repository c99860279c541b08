#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <optional>

// File operations shared by the stores that keep the user's data on disk (their writes go through
// AtomicFile). Each returns the failure's description, or nothing when it succeeded.
namespace FileStorage {

// The whole content of a file, or nothing when it cannot be opened.
std::optional<QByteArray> readWhole(const QString &path);

// Creates the folder and any missing parents, each with permissions 0700. A folder that already
// exists is left as it is.
std::optional<QString> createPrivateFolder(const QString &path);

// Renames a file that could not be read to "<name>.unreadable-<yyyyMMdd-HHmmss>" beside it,
// readable by the owner only, so that the next save cannot destroy what the user had.
std::optional<QString> moveUnreadableFileAside(const QString &path);

} // namespace FileStorage
