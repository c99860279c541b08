/*
 * Stores the requirement templates as one JSON file through the shared list-file writer, and reads
 * them back with any failure turned into an empty list. Load and the save's check of the stored
 * file use the same decoder, so what load cannot read, save moves aside instead of overwriting.
 */
#include "persistence/TemplateStore.h"

#include "core/AppPaths.h"
#include "core/RecordJson.h"
#include "persistence/FileStorage.h"
#include "persistence/ListFile.h"

using namespace Qt::StringLiterals;

namespace {

std::optional<QList<RequirementTemplate>> readTemplates(const QString &path)
{
    const std::optional<QByteArray> bytes = FileStorage::readWhole(path);
    return bytes ? RecordJson::decodeTemplates(*bytes) : std::nullopt;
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
    // No options are passed, so this file gets the writer's default permissions, unlike the
    // owner-only playbooks.
    return ListFile::write(
        m_fileURL, RecordJson::encodeTemplates(templates),
        [](const QByteArray &stored) { return RecordJson::decodeTemplates(stored).has_value(); }, u"TemplateStore"_s);
}
