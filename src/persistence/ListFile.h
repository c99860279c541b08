#pragma once

#include "core/AtomicFile.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

// A small list the user keeps (requirement templates, playbooks): stored whole in one JSON file of
// the application folder, and written synchronously on the UI thread.
namespace ListFile {

// Writes the list's bytes atomically into a private folder. A file already there that `readable`
// rejects is moved aside first: the list in memory started empty because that file could not be
// read, and writing over it would destroy what the user had. (The file is small, so checking it
// each time costs nothing worth a cached state.) A failure is also written as one line,
// "<storeName> save error: <description>", to standard output; the file then keeps its previous
// content. Returns the failure's description, or nothing when the list is on disk.
std::optional<QString> write(const QString &path, const QByteArray &bytes,
                             const std::function<bool(const QByteArray &)> &readable, const QString &storeName,
                             const AtomicFile::Options &options = {});

} // namespace ListFile
