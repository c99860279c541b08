/*
 * Stores the playbooks as one JSON file through the shared list-file writer, with owner-only
 * permissions, and reads them back leniently. Load turns a read or decode failure into an empty
 * list. Save refuses to overwrite such a file, so between them an undecodable file is kept for the
 * user.
 */
#include "persistence/PlaybookStore.h"

#include "core/AppPaths.h"
#include "core/RecordJson.h"
#include "persistence/FileStorage.h"
#include "persistence/ListFile.h"

using namespace Qt::StringLiterals;

QString PlaybookStore::defaultFileURL()
{
    return AppPaths::applicationSupportDirectory() + u'/' + QString::fromUtf16(AppPaths::playbooksFileName);
}

PlaybookStore::PlaybookStore(QString fileURL)
    : m_fileURL(std::move(fileURL))
{}

bool PlaybookStore::hasFile() const
{
    return AppPaths::exists(m_fileURL);
}

QList<Playbook> PlaybookStore::load() const
{
    const std::optional<QByteArray> bytes = FileStorage::readWhole(m_fileURL);
    const std::optional<QList<Playbook>> playbooks = bytes ? RecordJson::decodePlaybooks(*bytes) : std::nullopt;
    // Only hasFile tells a missing file apart from one that failed to read or decode.
    return playbooks.value_or(QList<Playbook>());
}

std::optional<QString> PlaybookStore::save(const QList<Playbook> &playbooks) const
{
    // A team's negotiating positions are nobody else's business on a shared machine.
    AtomicFile::Options ownerOnly;
    // Owner read and write, nothing for group or others.
    ownerOnly.permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // The predicate uses the same decoder as load, so the file that load could not read is the one
    // the writer moves aside.
    return ListFile::write(
        m_fileURL, RecordJson::encodePlaybooks(playbooks),
        [](const QByteArray &stored) { return RecordJson::decodePlaybooks(stored).has_value(); }, u"PlaybookStore"_s,
        ownerOnly);
}
