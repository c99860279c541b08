#include "core/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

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
        QFile source(from);
        if (!source.copy(to))
            failures.append({fileName, source.errorString()});
    }
    return failures;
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
    if (!preparation.folderError)
        preparation.copyFailures = migrateLegacyFilesIfNeeded();
    return preparation;
}

} // namespace AppPaths
