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

bool exists(const QString &path)
{
    // A dangling symbolic link is "something at the path" too.
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

std::optional<QString> migrateLegacyFilesIfNeeded()
{
    const QString legacy = legacyApplicationSupportDirectory();
    if (!exists(legacy))
        return std::nullopt;
    const QString target = applicationSupportDirectory();
    for (const char16_t *name : {credentialsFileName, historyFileName, templatesFileName}) {
        const QString fileName = QString::fromUtf16(name);
        const QString from = legacy + u'/' + fileName;
        const QString to = target + u'/' + fileName;
        if (!exists(from) || exists(to))
            continue;
        QFile source(from);
        if (!source.copy(to))
            return source.errorString();
    }
    return std::nullopt;
}

} // namespace

QString applicationSupportDirectory()
{
    return dataHome() + u"/PactoraReview"_s;
}

QString legacyApplicationSupportDirectory()
{
    return dataHome() + u"/Dossiera"_s;
}

std::optional<QString> ensureApplicationDirectoriesExist()
{
    const QString folder = applicationSupportDirectory();
    if (!exists(folder)) {
        const QFileInfo info(folder);
        QDir parent(info.absolutePath());
        if (!parent.mkpath(u"."_s))
            return u"Could not create the folder %1"_s.arg(info.absolutePath());
        if (!parent.mkdir(info.fileName(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
            return u"Could not create the folder %1"_s.arg(folder);
    }
    return migrateLegacyFilesIfNeeded();
}

} // namespace AppPaths
