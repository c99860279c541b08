#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <functional>
#include <optional>

// File operations shared by the stores that keep the user's data on disk. Each returns the
// failure's description, or nothing when it succeeded.
namespace FileStorage {

// The whole content of a file, or nothing when it cannot be opened.
std::optional<QByteArray> readWhole(const QString &path);

// Creates the folder and any missing parents, each with permissions 0700. A folder that already
// exists is left as it is.
std::optional<QString> createPrivateFolder(const QString &path);

// Replaces the file at the path in one step: readers see the old or the new content, never a
// mix. With permissions given, the new file has them from its first byte on.
std::optional<QString> writeAtomically(const QString &path, const QByteArray &data,
                                       std::optional<QFileDevice::Permissions> permissions = std::nullopt);

// The same for content made piece by piece: `produce` hands each piece to the function it is
// given, which returns false once a write has failed (`produce` should then stop).
using Producer = std::function<void(const std::function<bool(QByteArrayView)> &write)>;
std::optional<QString> writeAtomically(const QString &path, const Producer &produce,
                                       std::optional<QFileDevice::Permissions> permissions = std::nullopt);

// Renames a file that could not be read to "<name>.unreadable-<yyyyMMdd-HHmmss>" beside it,
// readable by the owner only, so that the next save cannot destroy what the user had.
std::optional<QString> moveUnreadableFileAside(const QString &path);

// Owner read and write only (0600).
inline constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

} // namespace FileStorage
