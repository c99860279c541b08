#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The per-user application folder and the folder an earlier version of the application used.
// On Linux: ~/.local/share/PactoraReview and ~/.local/share/Dossiera (XDG_DATA_HOME honoured).
// Paths are computed on every call, so a test that moves XDG_DATA_HOME is followed at once.
namespace AppPaths {

QString applicationSupportDirectory();
QString legacyApplicationSupportDirectory();

inline constexpr const char16_t *credentialsFileName = u"credentials.json";
inline constexpr const char16_t *historyFileName = u"history.json";
inline constexpr const char16_t *templatesFileName = u"templates.json";
inline constexpr const char16_t *playbooksFileName = u"playbooks.json";

// True when something (even a dangling symbolic link) is at the path.
bool exists(const QString &path);

// What preparing the application folder did not manage.
struct Preparation {
    struct CopyFailure {
        QString fileName;
        QString description;
    };
    // The folder itself could not be created; nothing was copied.
    std::optional<QString> folderError;
    // Legacy files that could not be copied; each is tried again at the next preparation.
    QList<CopyFailure> copyFailures;

    bool succeeded() const { return !folderError && copyFailures.isEmpty(); }
    // Every failure as one line each, for the diagnostics.
    QStringList descriptions() const;
};

// Creates the application folder (0700) when nothing is at its path, removes the temporaries a
// save that was killed half-way left beside the history or the templates, then copies the history and
// the templates when only the legacy folder holds them. Each file is copied on its own, so one
// that cannot be copied keeps no other from being copied. Legacy files are never changed, present
// files never overwritten, and a key file is never copied: a key stays where the earlier version
// left it until it has moved into the keyring.
Preparation ensureApplicationDirectoriesExist();

} // namespace AppPaths
