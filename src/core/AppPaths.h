#pragma once

#include <QString>
#include <optional>

// The per-user application folder and the folder an earlier version of the application used.
// On Linux: ~/.local/share/PactoraReview and ~/.local/share/Dossiera (XDG_DATA_HOME honoured).
// Paths are computed on every call, so a test that moves XDG_DATA_HOME is followed at once.
namespace AppPaths {

QString applicationSupportDirectory();
QString legacyApplicationSupportDirectory();

// The data files that the migration copies, in the order it copies them.
inline constexpr const char16_t *credentialsFileName = u"credentials.json";
inline constexpr const char16_t *historyFileName = u"history.json";
inline constexpr const char16_t *templatesFileName = u"templates.json";

// Creates the application folder (0700) when nothing is at its path, then copies every data file
// that only the legacy folder holds. Legacy files are never changed and present files never
// overwritten. Returns the failure's description, or nothing when all went well.
std::optional<QString> ensureApplicationDirectoriesExist();

} // namespace AppPaths
