#pragma once

#include "core/Records.h"
#include "persistence/HistoryStore.h"
#include "persistence/SaveRetry.h"

#include <QCoroTask>
#include <QFuture>
#include <QList>
#include <QObject>
#include <QPromise>
#include <QUuid>
#include <functional>
#include <memory>

// The review history as the interface sees it: every entry, newest change first. Each operation
// changes `records` on the UI thread at once and then writes the whole list through the store,
// waiting for the write without blocking the thread. A save that fails leaves the file as it was
// and the list as changed; saveRetry() keeps its reason for the window to show and saves again
// every 30 seconds (and on the next change) until a save succeeds.
class HistoryController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QList<HistoryRecord> records READ records NOTIFY recordsChanged)

public:
    // Without a store, the history lives in "history.json" in the application folder. The first
    // load starts from the event loop, after the constructor has returned.
    explicit HistoryController(std::unique_ptr<HistoryStore> store = nullptr, QObject *parent = nullptr);
    ~HistoryController() override;

    const QList<HistoryRecord> &records() const { return m_records; }
    HistoryStore &store() const { return *m_store; }
    // Whether the list on screen is in the file, and if not, why.
    SaveRetry &saveRetry() { return m_saveRetry; }

    // Replaces the list with the stored one; on failure the list stays as it is.
    QCoro::Task<> loadFromDisk();
    // A new draft at the top of the list, already in the file when the call returns.
    QCoro::Task<HistoryRecord> createDraftRecord(QString title);
    // Renames an entry (see displayTitle); the entry keeps its place until the next sort.
    QCoro::Task<> updateTitle(QUuid id, QString title);
    // Stores a finished review in an entry and moves it to the top.
    QCoro::Task<> applyReviewResult(QUuid id, ReviewResult reviewResult, QString contractText);
    // Changes the stored review result whose id (of the result, not of the entry) is given.
    QCoro::Task<> updateReviewResult(QUuid id, std::function<void(ReviewResult &)> mutate);
    QCoro::Task<> deleteRecord(QUuid id);

    // A file name turned into an entry title: blanks at both ends and the extension removed.
    // A name of blanks only is kept as it is.
    static QString displayTitle(const QString &name);

Q_SIGNALS:
    void recordsChanged();

private:
    qsizetype indexOfRecord(const std::function<bool(const HistoryRecord &)> &matches) const;
    void sortRecords();
    QCoro::Task<> persist();

    std::unique_ptr<HistoryStore> m_store;
    QList<HistoryRecord> m_records;
    SaveRetry m_saveRetry;
    // Finished when the first load has ended, however it ended. Saves asked for before that
    // wait for it, so an early save can never replace a history that was not read yet.
    QPromise<void> m_firstLoad;
    bool m_firstLoadDone = false;
};
