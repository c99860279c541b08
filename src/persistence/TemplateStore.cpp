#include "persistence/TemplateStore.h"

#include "core/AppPaths.h"
#include "core/AtomicFile.h"
#include "core/RecordJson.h"
#include "persistence/FileStorage.h"

#include <QFileInfo>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

std::optional<QList<RequirementTemplate>> readTemplates(const QString &path)
{
    const std::optional<QByteArray> bytes = FileStorage::readWhole(path);
    return bytes ? RecordJson::decodeTemplates(*bytes) : std::nullopt;
}

std::optional<QString> writeTemplates(const QString &path, const QList<RequirementTemplate> &templates)
{
    if (std::optional<QString> error = FileStorage::createPrivateFolder(QFileInfo(path).absolutePath()))
        return error;
    // The list in memory started empty because this file could not be read; keep the file
    // rather than write over what the user had. The file is small, so checking it each time
    // costs nothing worth a cached state.
    if (AppPaths::exists(path) && !readTemplates(path)) {
        if (std::optional<QString> error = FileStorage::moveUnreadableFileAside(path))
            return error;
    }
    return AtomicFile::write(path, RecordJson::encodeTemplates(templates));
}

} // namespace

QString TemplateStore::defaultFileURL()
{
    return AppPaths::applicationSupportDirectory() + u'/' + QString::fromUtf16(AppPaths::templatesFileName);
}

TemplateStore::TemplateStore(QString fileURL)
    : m_fileURL(std::move(fileURL))
{}

QList<RequirementTemplate> TemplateStore::load() const
{
    // A legacy file has been copied at start, before this load.
    return readTemplates(m_fileURL).value_or(QList<RequirementTemplate>());
}

std::optional<QString> TemplateStore::save(const QList<RequirementTemplate> &templates) const
{
    std::optional<QString> error = writeTemplates(m_fileURL, templates);
    if (error) {
        const QByteArray line = (u"TemplateStore save error: "_s + *error + u'\n').toUtf8();
        std::fputs(line.constData(), stdout);
        std::fflush(stdout);
    }
    return error;
}
