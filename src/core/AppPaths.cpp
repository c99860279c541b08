#include "core/AppPaths.h"

#include "core/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace AppPaths {

namespace {

QString dataHome()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

std::optional<QString> createFolder(const QString &folder)
{
    if (exists(folder))
        return std::nullopt;
    const QFileInfo info(folder);
    QDir parent(info.absolutePath());
    if (!parent.mkpath(u"."_s))
        return u"Could not create the folder %1"_s.arg(info.absolutePath());
    if (!parent.mkdir(info.fileName(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return u"Could not create the folder %1"_s.arg(folder);
    return std::nullopt;
}

QList<Preparation::CopyFailure> migrateLegacyFilesIfNeeded()
{
    QList<Preparation::CopyFailure> failures;
    const QString legacy = legacyApplicationSupportDirectory();
    if (!exists(legacy))
        return failures;
    const QString target = applicationSupportDirectory();
    for (const char16_t *name : {historyFileName, templatesFileName}) {
        const QString fileName = QString::fromUtf16(name);
        const QString from = legacy + u'/' + fileName;
        const QString to = target + u'/' + fileName;
        if (!exists(from) || exists(to))
            continue;
        // Through the one atomic writer: a copy cut short (a full disk) must not stand at the
        // path as if it were the user's history, and the data stays private like our own files.
        QFile source(from);
        if (!source.open(QIODevice::ReadOnly)) {
            failures.append({fileName, source.errorString()});
            continue;
        }
        if (const std::optional<QString> error = AtomicFile::write(to, source.readAll(), {AtomicFile::ownerOnly, {}}))
            failures.append({fileName, *error});
    }
    return failures;
}

// A save writes "<name>.XXXXXX" (six letters or digits) and renames it over the file. A process
// killed between the two leaves that temporary behind, and nothing else would ever remove it. It
// goes only while the file it was meant to replace is there: without that file the temporary may
// hold the only copy of a first save, and is left for the user.
void removeStaleTemporaries(const QString &folder)
{
    const QDir dir(folder);
    for (const char16_t *name : {historyFileName, templatesFileName}) {
        const QString fileName = QString::fromUtf16(name);
        if (!exists(dir.filePath(fileName)))
            continue;
        const QStringList leftovers =
            dir.entryList({fileName + u".??????"_s}, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
        for (const QString &leftover : leftovers) {
            const QStringView suffix = QStringView(leftover).sliced(fileName.size() + 1);
            const bool temporaryName = std::all_of(suffix.begin(), suffix.end(),
                                                   [](QChar c) { return c.unicode() < 0x80 && c.isLetterOrNumber(); });
            if (temporaryName)
                QFile::remove(dir.filePath(leftover));
        }
    }
}

} // namespace

bool exists(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

QString applicationSupportDirectory()
{
    return dataHome() + u"/PactoraReview"_s;
}

QString legacyApplicationSupportDirectory()
{
    return dataHome() + u"/Dossiera"_s;
}

QStringList Preparation::descriptions() const
{
    QStringList lines;
    if (folderError)
        lines.append(*folderError);
    for (const CopyFailure &failure : copyFailures)
        lines.append(u"Could not copy %1 from %2: %3"_s.arg(failure.fileName, legacyApplicationSupportDirectory(),
                                                            failure.description));
    return lines;
}

Preparation ensureApplicationDirectoriesExist()
{
    Preparation preparation;
    preparation.folderError = createFolder(applicationSupportDirectory());
    if (!preparation.folderError) {
        removeStaleTemporaries(applicationSupportDirectory());
        preparation.copyFailures = migrateLegacyFilesIfNeeded();
    }
    return preparation;
}

} // namespace AppPaths
