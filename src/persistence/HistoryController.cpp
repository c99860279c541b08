#include "persistence/HistoryController.h"

#include "core/L.h"

#include <QCoroFuture>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <algorithm>

using namespace Qt::StringLiterals;

HistoryController::HistoryController(std::unique_ptr<HistoryStore> store, QObject *parent)
    : QObject(parent)
    , m_store(store ? std::move(store) : std::make_unique<HistoryStore>())
    , m_saveRetry([this] { (void)persist(); })
{
    m_firstLoad.start();
    QTimer::singleShot(0, this, [this] { (void)loadFromDisk(); });
}

HistoryController::~HistoryController()
{
    // Saves still waiting for the first load wake up, see that the controller is gone and stop.
    if (!m_firstLoadDone)
        m_firstLoad.finish();
}

QCoro::Task<> HistoryController::loadFromDisk()
{
    QPointer<HistoryController> self(this);
    // Awaited objects are named locals throughout: GCC 12 can destroy a temporary with a
    // destructor twice when it sits inside a co_await expression.
    QCoro::Task<std::optional<QList<HistoryRecord>>> loading = m_store->load();
    const std::optional<QList<HistoryRecord>> loaded = co_await loading;
    if (!self)
        co_return;
    if (loaded) {
        QList<HistoryRecord> records = *loaded;
        if (!m_firstLoadDone && !m_records.isEmpty()) {
            // Entries made while the first load was running are kept beside what was read.
            QSet<QUuid> known;
            for (const HistoryRecord &record : records)
                known.insert(record.id);
            for (const HistoryRecord &record : std::as_const(m_records)) {
                if (!known.contains(record.id))
                    records.append(record);
            }
        }
        m_records = std::move(records);
        sortRecords();
        Q_EMIT recordsChanged();
    }
    if (!m_firstLoadDone) {
        m_firstLoadDone = true;
        m_firstLoad.finish();
    }
}

QCoro::Task<HistoryRecord> HistoryController::createDraftRecord(QString title)
{
    HistoryRecord record;
    record.id = QUuid::createUuid();
    record.title = std::move(title);
    record.status = HistoryRecord::Status::draft;
    record.createdAt = Timestamp::now();
    record.updatedAt = Timestamp::now();
    m_records.prepend(record);
    sortRecords();
    Q_EMIT recordsChanged();
    QCoro::Task<> saving = persist();
    co_await saving;
    co_return record;
}

QCoro::Task<> HistoryController::updateTitle(QUuid id, QString title)
{
    const qsizetype index = indexOfRecord([&](const HistoryRecord &r) { return r.id == id; });
    if (index < 0)
        co_return;
    HistoryRecord &record = m_records[index];
    record.title = displayTitle(title);
    record.updatedAt = Timestamp::now();
    Q_EMIT recordsChanged();
    QCoro::Task<> saving = persist();
    co_await saving;
}

QCoro::Task<> HistoryController::applyReviewResult(QUuid id, ReviewResult reviewResult, QString contractText)
{
    const qsizetype index = indexOfRecord([&](const HistoryRecord &r) { return r.id == id; });
    if (index < 0)
        co_return;
    if (reviewResult.conversations.sessions.isEmpty()) {
        const Timestamp now = Timestamp::now();
        reviewResult.conversations.sessions.append({QUuid::createUuid(), L::firstConversationTitle, {}, now, now});
    }
    const QString title = displayTitle(reviewResult.documentName);
    m_records[index].applyReviewResult(reviewResult, contractText, title);
    sortRecords();
    Q_EMIT recordsChanged();
    QCoro::Task<> saving = persist();
    co_await saving;
}

QCoro::Task<> HistoryController::updateReviewResult(QUuid id, std::function<void(ReviewResult &)> mutate)
{
    const qsizetype index =
        indexOfRecord([&](const HistoryRecord &r) { return r.reviewResult && r.reviewResult->id == id; });
    if (index < 0)
        co_return;
    HistoryRecord &record = m_records[index];
    if (mutate)
        mutate(*record.reviewResult);
    record.updatedAt = Timestamp::now();
    sortRecords();
    Q_EMIT recordsChanged();
    QCoro::Task<> saving = persist();
    co_await saving;
}

QCoro::Task<> HistoryController::deleteRecord(QUuid id)
{
    m_records.removeIf([&](const HistoryRecord &r) { return r.id == id; });
    Q_EMIT recordsChanged();
    QCoro::Task<> saving = persist();
    co_await saving;
}

QString HistoryController::displayTitle(const QString &name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return name;
    const qsizetype componentStart = trimmed.lastIndexOf(u'/') + 1;
    const qsizetype dot = trimmed.lastIndexOf(u'.');
    const QString withoutExtension = dot >= componentStart ? trimmed.left(dot) : trimmed;
    return withoutExtension.isEmpty() ? trimmed : withoutExtension;
}

// Searches without touching the list, so that a miss does not copy a list that a save still shares.
qsizetype HistoryController::indexOfRecord(const std::function<bool(const HistoryRecord &)> &matches) const
{
    const auto it = std::find_if(m_records.cbegin(), m_records.cend(), matches);
    return it == m_records.cend() ? -1 : it - m_records.cbegin();
}

void HistoryController::sortRecords()
{
    std::stable_sort(m_records.begin(), m_records.end(),
                     [](const HistoryRecord &a, const HistoryRecord &b) { return a.updatedAt > b.updatedAt; });
}

QCoro::Task<> HistoryController::persist()
{
    QPointer<HistoryController> self(this);
    if (!m_firstLoadDone) {
        const QFuture<void> firstLoad = m_firstLoad.future();
        co_await firstLoad;
        if (!self)
            co_return;
    }
    // The copy is taken now; later changes are written by their own saves.
    QCoro::Task<std::optional<QString>> saving = m_store->save(m_records);
    const std::optional<QString> failure = co_await saving;
    if (!self)
        co_return;
    // Saves end in the order they were asked for, so the last one to end speaks for the file.
    // The list keeps the change either way; the file keeps its last good content.
    if (failure)
        m_saveRetry.failed(*failure);
    else
        m_saveRetry.succeeded();
}
