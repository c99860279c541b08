#pragma once

#include "core/Records.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QThreadPool>
#include <optional>

// The only code that touches "history.json". Loads and saves run one at a time, in the order
// they were asked for, on a worker thread of the store's own, so a large history never blocks
// the window. The file is private to the user (folder 0700, file 0600) and written atomically.
class HistoryStore
{
public:
    static QString defaultFileURL();

    explicit HistoryStore(QString fileURL = defaultFileURL());
    // Waits for the operations already asked for: a save in progress is never cut short.
    ~HistoryStore();
    HistoryStore(const HistoryStore &) = delete;
    HistoryStore &operator=(const HistoryStore &) = delete;

    const QString &fileURL() const { return m_fileURL; }

    // The stored list (empty when there is no file), or nothing when the file cannot be read or
    // decoded. The application folder is prepared before, once per start (see AppState).
    QCoro::Task<std::optional<QList<HistoryRecord>>> load();
    // Returns the failure's description, or nothing when the list is on disk. A file that could
    // not be read is moved aside first, never written over.
    QCoro::Task<std::optional<QString>> save(QList<HistoryRecord> records);

private:
    // What the store knows about the file at fileURL; touched only by the worker, one
    // operation at a time.
    enum class FileState { unknown, readable, unreadable };

    std::optional<QList<HistoryRecord>> loadNow();
    std::optional<QString> saveNow(const QList<HistoryRecord> &records);

    QString m_fileURL;
    FileState m_fileState = FileState::unknown;
    // Declared last so it is destroyed first, while the members its tasks use still exist.
    QThreadPool m_worker;
};
