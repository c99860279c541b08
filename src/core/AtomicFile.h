#pragma once

#include "core/CancellationToken.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFileDevice>
#include <QString>

#include <functional>
#include <optional>

// The one way the application writes a file: the history, the templates and every export. The
// new content is written beside the path and renamed over it at the end, so readers (and the user
// after a crash, a full disk or a cancel) see the old file or the new one, never a cut one. Each
// write returns the system's description of what went wrong, or nothing when the file is in
// place. Safe to call from any thread.
namespace AtomicFile {

// Content made piece by piece: `produce` hands each piece to the function it is given, which
// returns false once a write has failed (`produce` should then stop).
using Producer = std::function<void(const std::function<bool(QByteArrayView)> &write)>;

struct Options {
    // The new file has these permissions from its first byte on.
    std::optional<QFileDevice::Permissions> permissions;
    // Asked once the content is written: cancelled leaves the old file (or none) in place and
    // reports no failure.
    CancellationToken cancellation;
};

std::optional<QString> write(const QString &path, const Producer &produce, const Options &options = {});
std::optional<QString> write(const QString &path, const QByteArray &data, const Options &options = {});

// Owner read and write only (0600).
inline constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

} // namespace AtomicFile
