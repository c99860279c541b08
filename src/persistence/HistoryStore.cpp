#include "persistence/HistoryStore.h"

#include "core/AppPaths.h"
#include "core/AtomicFile.h"
#include "core/RecordJson.h"
#include "persistence/FileStorage.h"

#include <QCoroFuture>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

using namespace Qt::StringLiterals;

namespace {

std::optional<QList<HistoryRecord>> readHistory(const QString &path)
{
    const std::optional<QByteArray> bytes = FileStorage::readWhole(path);
    return bytes ? RecordJson::decodeHistory(*bytes) : std::nullopt;
}

} // namespace

QString HistoryStore::defaultFileURL()
{
    return AppPaths::applicationSupportDirectory() + u'/' + QString::fromUtf16(AppPaths::historyFileName);
}

HistoryStore::HistoryStore(QString fileURL)
    : m_fileURL(std::move(fileURL))
{
    // One thread: operations run one at a time, first asked, first done.
    m_worker.setMaxThreadCount(1);
    m_worker.setObjectName(u"HistoryStore"_s);
}

HistoryStore::~HistoryStore()
{
    m_worker.waitForDone();
}

// The futures are named locals: GCC 12 mishandles temporaries with destructors inside a
// co_await expression (they can be destroyed twice). Nothing of the store is touched after the
// wait: it may be gone by then.
QCoro::Task<std::optional<QList<HistoryRecord>>> HistoryStore::load()
{
    QFuture<std::optional<QList<HistoryRecord>>> future = QtConcurrent::run(&m_worker, [this] { return loadNow(); });
    co_return co_await future;
}

QCoro::Task<std::optional<QString>> HistoryStore::save(QList<HistoryRecord> records)
{
    QFuture<std::optional<QString>> future = QtConcurrent::run(&m_worker, [this, records] { return saveNow(records); });
    co_return co_await future;
}

std::optional<QList<HistoryRecord>> HistoryStore::loadNow()
{
    // The folder and the legacy copy are prepared once at start, before any store runs, so this
    // thread never copies while another one does. Only what stops this file from being read
    // fails the load.
    if (!AppPaths::exists(m_fileURL)) {
        m_fileState = FileState::readable;
        return QList<HistoryRecord>();
    }
    std::optional<QList<HistoryRecord>> records = readHistory(m_fileURL);
    m_fileState = records ? FileState::readable : FileState::unreadable;
    return records;
}

std::optional<QString> HistoryStore::saveNow(const QList<HistoryRecord> &records)
{
    if (std::optional<QString> error = FileStorage::createPrivateFolder(QFileInfo(m_fileURL).absolutePath()))
        return error;
    // A save that was not preceded by a load of this store must still not write over a file
    // it cannot read; that check costs one read, once.
    if (m_fileState == FileState::unknown && AppPaths::exists(m_fileURL))
        m_fileState = readHistory(m_fileURL) ? FileState::readable : FileState::unreadable;
    if (m_fileState == FileState::unreadable && AppPaths::exists(m_fileURL)) {
        if (std::optional<QString> error = FileStorage::moveUnreadableFileAside(m_fileURL))
            return error;
    }
    // Written in pieces as it is encoded: a history of tens of megabytes is never held twice.
    const auto produce = [&](const std::function<bool(QByteArrayView)> &write) {
        RecordJson::writeHistory(records, write);
    };
    if (std::optional<QString> error = AtomicFile::write(m_fileURL, produce, {AtomicFile::ownerOnly, {}}))
        return error;
    m_fileState = FileState::readable;
    return std::nullopt;
}
