#include "workflow/HistoryShell.h"

#include "appstate/AppState.h"
#include "core/L.h"
#include "engine/ReviewService.h"
#include "persistence/HistoryController.h"

namespace {

// Field-by-field equality without comparing a long contract text with itself.
bool sameRecord(const HistoryRecord &a, const HistoryRecord &b)
{
    if (a.contractText && b.contractText && a.contractText->isSharedWith(*b.contractText)) {
        HistoryRecord withSharedText = b;
        withSharedText.contractText = a.contractText;
        return a == withSharedText;
    }
    return a == b;
}

} // namespace

HistoryShell::HistoryShell(AppState *appState, HistoryController *historyController, QObject *parent)
    : QObject(parent)
    , m_appState(appState)
    , m_historyController(historyController)
    , m_reviewViewModel(appState)
{
    // The review round trip stays here: the relay says when a review starts and succeeds, and the
    // shell stores it in its entry.
    m_relay = new ReviewProgressRelay(&m_reviewViewModel, this);
    connect(m_relay, &ReviewProgressRelay::reviewStarted, this,
            [this](const QString &name) { handleReviewStart(name); });
    connect(m_relay, &ReviewProgressRelay::reviewSucceeded, this,
            [this](const ReviewResult &result, const QString &text) { handleReviewSuccess(result, text); });
    if (m_historyController) {
        connect(m_historyController, &HistoryController::recordsChanged, this, [this] {
            Q_EMIT filteredRecordsChanged();
            synchronizeActiveRecord();
        });
    }
    // A newly picked file (or one cleared by a reset or a shown entry) starts a new preparation,
    // which needs its own Start Review; the entry prepared for the earlier file is not its entry.
    connect(&m_reviewViewModel, &ReviewViewModel::selectedFileURLChanged, this, [this] { m_preparedRecordID.reset(); });
}

HistoryShell::~HistoryShell() = default;

void HistoryShell::setSearchText(const QString &text)
{
    if (m_searchText == text)
        return;
    m_searchText = text;
    Q_EMIT searchTextChanged();
    Q_EMIT filteredRecordsChanged();
}

QList<HistoryRecord> HistoryShell::filteredRecords() const
{
    return filterRecords(records(), m_searchText);
}

QList<HistoryRecord> HistoryShell::filterRecords(const QList<HistoryRecord> &records, const QString &searchText,
                                                 const QLocale &locale)
{
    if (searchText.isEmpty())
        return records;
    const QString needle = locale.toLower(searchText);
    QList<HistoryRecord> matching;
    for (const HistoryRecord &record : records) {
        if (locale.toLower(record.title).contains(needle))
            matching.append(record);
    }
    return matching;
}

void HistoryShell::setSelectedRecordID(const std::optional<QUuid> &id)
{
    if (m_selectedRecordID == id)
        return;
    select(id);
    handleSelectionChange(id);
}

void HistoryShell::applyRecordIfNeeded(const HistoryRecord &record)
{
    setActiveRecord(record);
    const ReviewStatus &status = m_reviewViewModel.status();
    if (status.isLoading())
        return; // the running review is left alone
    if (!record.reviewResult) {
        // A draft: keep whatever the user has prepared in the workspace.
        if (status.kind() == ReviewStatus::Kind::idle)
            return;
    } else if (const ReviewResult *shown = status.result(); shown && *shown == *record.reviewResult) {
        return;
    }
    m_reviewViewModel.displayHistoryRecord(record);
}

void HistoryShell::bootstrapSelectionIfNeeded()
{
    if (m_activeRecord || records().isEmpty())
        return;
    selectFirstAndApply();
}

void HistoryShell::handleSelectionChange(const std::optional<QUuid> &id)
{
    if (!id) {
        if (!m_reviewViewModel.status().isLoading()) {
            setActiveRecord(std::nullopt);
            m_reviewViewModel.reset();
        }
        return;
    }
    if (const std::optional<HistoryRecord> record = findRecord(*id))
        applyRecordIfNeeded(*record);
}

void HistoryShell::synchronizeActiveRecord()
{
    if (!m_selectedRecordID && !m_activeRecord && !records().isEmpty()) {
        selectFirstAndApply();
        return;
    }
    if (m_selectedRecordID) {
        if (const std::optional<HistoryRecord> record = findRecord(*m_selectedRecordID)) {
            // The history changed under the entry shown (a save, a rename, a new entry not yet
            // selected): a file the user has picked since is kept; only choosing an entry shows
            // it again.
            const bool sameEntry = m_activeRecord && m_activeRecord->id == record->id;
            const bool filePicked = m_reviewViewModel.status().kind() == ReviewStatus::Kind::idle &&
                                    m_reviewViewModel.selectedFileURL().has_value();
            if (sameEntry && filePicked)
                setActiveRecord(*record);
            else
                applyRecordIfNeeded(*record);
            return;
        }
    }
    if (m_reviewViewModel.status().isLoading())
        return;
    if (!records().isEmpty())
        selectFirstAndApply();
    else if (m_activeRecord || m_reviewViewModel.status().kind() != ReviewStatus::Kind::idle)
        m_reviewViewModel.reset();
    // With no entry ever shown and no review run there is nothing to clear: a reset here would
    // drop a file the user picked before the history had finished loading.
}

QCoro::Task<std::optional<QUuid>> HistoryShell::prepareForSubmission()
{
    if (m_selectedRecordID && findRecord(*m_selectedRecordID)) {
        m_preparedRecordID = m_selectedRecordID;
        co_return m_selectedRecordID;
    }
    if (!m_historyController)
        co_return std::nullopt;
    const QPointer<HistoryShell> self = this;
    QCoro::Task<HistoryRecord> creating = m_historyController->createDraftRecord(L::newReviewTitle);
    const HistoryRecord draft = co_await creating;
    if (!self)
        co_return draft.id;
    select(draft.id);
    applyRecordIfNeeded(draft);
    m_preparedRecordID = draft.id;
    co_return draft.id;
}

QCoro::Task<> HistoryShell::startNewReview()
{
    if (!m_historyController)
        co_return;
    const QPointer<HistoryShell> self = this;
    QCoro::Task<HistoryRecord> creating = m_historyController->createDraftRecord(L::newReviewTitle);
    const HistoryRecord draft = co_await creating;
    if (!self)
        co_return;
    select(draft.id);
    applyRecordIfNeeded(draft);
}

QCoro::Task<> HistoryShell::handleReviewStart(QString documentName)
{
    // The review belongs to the entry it was prepared for; a review started without preparation
    // (the results view's retry) belongs to the entry selected now.
    m_reviewRecordID = m_preparedRecordID ? m_preparedRecordID : m_selectedRecordID;
    m_preparedRecordID.reset();
    if (!m_reviewRecordID || !m_historyController)
        co_return;
    const std::optional<HistoryRecord> record = findRecord(*m_reviewRecordID);
    if (!record || record->status != HistoryRecord::Status::draft)
        co_return; // a completed entry keeps its title
    QCoro::Task<> renaming = m_historyController->updateTitle(record->id, documentName);
    co_await renaming;
}

QCoro::Task<> HistoryShell::handleReviewSuccess(ReviewResult result, QString contractText)
{
    const std::optional<QUuid> target = m_reviewRecordID ? m_reviewRecordID : m_selectedRecordID;
    m_reviewRecordID.reset();
    if (!target || !m_historyController)
        co_return;
    const QPointer<HistoryShell> self = this;
    // An entry deleted while the review ran is not there any more, and the result goes nowhere.
    QCoro::Task<> storing = m_historyController->applyReviewResult(*target, result, contractText);
    co_await storing;
    if (!self)
        co_return;
    synchronizeActiveRecord();
}

QCoro::Task<> HistoryShell::deleteRecord(QUuid id)
{
    if (!m_historyController)
        co_return;
    const QPointer<HistoryShell> self = this;
    // The controller announces the removal before its save is done, so clear the selection
    // first: the announcement then moves it to the newest remaining entry on an empty workspace.
    deselectUnlessReviewing(id);
    QCoro::Task<> deleting = m_historyController->deleteRecord(id);
    co_await deleting;
    if (!self)
        co_return;
    deselectUnlessReviewing(id);
    synchronizeActiveRecord();
}

void HistoryShell::deselectUnlessReviewing(const QUuid &id)
{
    if (m_selectedRecordID != id || m_reviewViewModel.status().isLoading())
        return;
    select(std::nullopt);
    setActiveRecord(std::nullopt);
    m_reviewViewModel.reset();
}

std::optional<HistoryRecord> HistoryShell::findRecord(const QUuid &id) const
{
    for (const HistoryRecord &record : records()) {
        if (record.id == id)
            return record;
    }
    return std::nullopt;
}

const QList<HistoryRecord> &HistoryShell::records() const
{
    static const QList<HistoryRecord> none;
    return m_historyController ? m_historyController->records() : none;
}

void HistoryShell::select(const std::optional<QUuid> &id)
{
    if (m_selectedRecordID == id)
        return;
    m_selectedRecordID = id;
    Q_EMIT selectedRecordIDChanged();
}

void HistoryShell::setActiveRecord(const std::optional<HistoryRecord> &record)
{
    const bool same = m_activeRecord && record ? sameRecord(*m_activeRecord, *record) : !m_activeRecord && !record;
    if (same)
        return;
    m_activeRecord = record;
    Q_EMIT activeRecordChanged();
}

void HistoryShell::selectFirstAndApply()
{
    const HistoryRecord first = records().first();
    select(first.id);
    applyRecordIfNeeded(first);
}
