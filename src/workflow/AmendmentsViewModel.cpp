/*
 * Holds the amendments of one review, keyed by its id. Every edit goes through put, which reports
 * whether the list changed, and then through changed(), which signals and queues a copy for the
 * history entry. draft numbers the placeable findings and groups them with
 * AmendmentDrafts::requests. sendDrafts then awaits each request in turn from the review service,
 * takeAnswer turns each reply into pending amendments through put, and endDraft writes the summary
 * note. The token from m_draftTask ties a running draft to cancelDraft and to a newer draft.
 */
#include "workflow/AmendmentsViewModel.h"

#include "appstate/AppState.h"
#include "core/L.h"
#include "core/SentenceText.h"
#include "engine/FailureText.h"
#include "engine/ReviewService.h"
#include "persistence/HistoryController.h"

#include <QStringList>
#include <QTimer>

#include <algorithm>

using namespace Qt::StringLiterals;

AmendmentsViewModel::AmendmentsViewModel(AppState *appState, QObject *parent)
    : QObject(parent)
    , m_appState(appState)
{}

void AmendmentsViewModel::setReview(const ReviewResult &result)
{
    // The stance is refreshed even for the same review, so a later draft sends the latest one;
    // only a different id replaces the amendments.
    m_reviewPosition = result.reviewPosition.value_or(QString());
    if (m_resultID == result.id)
        return;
    // The running draft is stopped first, because its answers refer to the old review's rows and
    // contract.
    cancelDraft();
    m_failedRequests.clear();
    m_draftNote.clear();
    m_resultID = result.id;
    m_amendments = result.amendments.value_or(QList<Amendment>());
    Q_EMIT amendmentsChanged();
    Q_EMIT draftingChanged();
}

void AmendmentsViewModel::clear()
{
    cancelDraft();
    // With no review and no amendments there is nothing to reset, so no signal is sent.
    if (!m_resultID && m_amendments.isEmpty())
        return;
    m_resultID.reset();
    m_amendments.clear();
    m_failedRequests.clear();
    m_draftNote.clear();
    Q_EMIT amendmentsChanged();
    Q_EMIT draftingChanged();
}

// legal falls through to the last return, so a value outside the enumerators also maps to "legal".
QString AmendmentsViewModel::auditKey(AuditStage stage)
{
    switch (stage) {
    case AuditStage::foundation:
        return u"foundation"_s;
    case AuditStage::business:
        return u"business"_s;
    case AuditStage::legal:
        break;
    }
    return u"legal"_s;
}

// put keeps at most one amendment per audit and finding number, so the first match is the only
// one.
qsizetype AmendmentsViewModel::indexOf(const Finding &finding) const
{
    const QString audit = auditKey(finding.stage);
    for (qsizetype i = 0; i < m_amendments.size(); ++i) {
        if (m_amendments[i].audit == audit && m_amendments[i].findingNumber == finding.number)
            return i;
    }
    return -1;
}

const Amendment *AmendmentsViewModel::amendmentFor(const Finding &finding) const
{
    const qsizetype index = indexOf(finding);
    return index < 0 ? nullptr : &m_amendments[index];
}

int AmendmentsViewModel::acceptedCount() const
{
    return int(std::count_if(m_amendments.begin(), m_amendments.end(),
                             [](const Amendment &a) { return a.state == Amendment::State::accepted; }));
}

int AmendmentsViewModel::pendingCount() const
{
    return int(std::count_if(m_amendments.begin(), m_amendments.end(),
                             [](const Amendment &a) { return a.state == Amendment::State::pending; }));
}

std::optional<QuoteLocation> AmendmentsViewModel::passageOf(const FindingRow &row, const QString &contract)
{
    const std::optional<QuoteLocation> span = row.bestSpan();
    // The span must lie wholly inside the contract: start 10 with length 5 in a 14-character
    // contract is rejected, because 15 > 14.
    if (!span || span->start < 0 || span->length <= 0 || span->start + span->length > contract.size())
        return std::nullopt;
    return span;
}

bool AmendmentsViewModel::amend(const FindingRow &row, const QString &contract, const QString &replacement)
{
    bool amendable = false;
    if (put(row, contract, replacement, &amendable))
        changed();
    return amendable;
}

bool AmendmentsViewModel::put(const FindingRow &row, const QString &contract, const QString &replacement,
                              bool *amendable)
{
    const std::optional<QuoteLocation> passage = passageOf(row, contract);
    *amendable = passage && m_resultID;
    if (!*amendable)
        return false;
    const QString original = contract.mid(passage->start, passage->length);
    const qsizetype index = indexOf(row.finding);
    // A blank replacement, or one equal to the passage, removes the amendment; this counts as a
    // change only if there was one to remove.
    if (replacement.trimmed().isEmpty() || replacement == original) {
        if (index < 0)
            return false;
        m_amendments.removeAt(index);
        return true;
    }
    // The passage and its start are kept with the replacement, and the state is always pending, so
    // an edited amendment has to be accepted again.
    const Amendment amendment{auditKey(row.finding.stage), row.finding.number, passage->start, original, replacement,
                              Amendment::State::pending};
    if (index < 0) {
        m_amendments.append(amendment);
        return true;
    }
    // The comparison includes the state, so typing the same text over an accepted amendment still
    // replaces it with a pending one.
    if (m_amendments[index] == amendment)
        return false;
    m_amendments[index] = amendment;
    return true;
}

void AmendmentsViewModel::setState(const Finding &finding, Amendment::State state)
{
    const qsizetype index = indexOf(finding);
    // An unknown finding or an unchanged state stores nothing.
    if (index < 0 || m_amendments[index].state == state)
        return;
    m_amendments[index].state = state;
    changed();
}

void AmendmentsViewModel::acceptAll()
{
    // All the pending amendments are accepted first, then stored in one change.
    bool any = false;
    for (Amendment &amendment : m_amendments) {
        if (amendment.state == Amendment::State::pending) {
            amendment.state = Amendment::State::accepted;
            any = true;
        }
    }
    if (any)
        changed();
}

// Screens hear of the change at once, but the store is queued. The lambda takes the id and a copy
// of the list at this moment, so later edits queue their own store. The QPointer guards against
// the AppState being destroyed before the queued call runs.
void AmendmentsViewModel::changed()
{
    Q_EMIT amendmentsChanged();
    if (!m_appState || !m_resultID)
        return;
    // Stored from the event loop, as the chat stores its sessions: the history's change reaches
    // the screens after this change, never in the middle of it.
    QPointer<AppState> appState = m_appState;
    const QUuid id = *m_resultID;
    const QList<Amendment> copy = m_amendments;
    // With the history controller as the timer's context, the call is dropped if that object is
    // destroyed first.
    QTimer::singleShot(0, &appState->historyController(), [appState, id, copy] {
        if (!appState)
            return;
        (void)appState->historyController().updateReviewResult(
            id, [copy](ReviewResult &result) { result.amendments = copy; });
    });
}

void AmendmentsViewModel::draft(const QList<FindingRow> &rows, const QString &contract)
{
    // The old draft is cancelled before m_draftRows is reset, because its coroutine reads those
    // rows when an answer arrives.
    cancelDraft();
    m_draftRows.clear();
    m_failedRequests.clear();
    m_draftContract = contract;
    QList<AmendmentDrafts::Item> items;
    for (const FindingRow &row : rows) {
        const std::optional<QuoteLocation> passage = passageOf(row, contract);
        const Amendment *made = amendmentFor(row.finding);
        // Findings with an accepted amendment are skipped. Pending or rejected ones are sent
        // again, and their drafts overwrite them.
        if (!passage || (made && made->state == Amendment::State::accepted))
            continue;
        // Ids count from 1 over the sent items only. For three rows whose first cannot be placed,
        // the ids are 1 and 2, and m_draftRows maps them back to rows two and three.
        const int id = int(items.size()) + 1;
        m_draftRows.insert(id, row);
        const Finding &finding = row.finding;
        items.append(
            {id, contract.mid(passage->start, passage->length), finding.type, finding.reason, finding.suggestion});
    }
    QList<Request> requests;
    for (const QList<AmendmentDrafts::Item> &group : AmendmentDrafts::requests(items))
        requests.append({group});
    // Drafting never starts here, so only the note changes and m_drafting stays false.
    if (requests.isEmpty()) {
        m_draftNote = L::text(u"没有可起草的问题：问题清单中没有在合同里找到原文且尚未接受修改的条目。"_s,
                              u"Nothing to draft: no finding is found in the contract without an accepted "
                              u"amendment."_s);
        Q_EMIT draftingChanged();
        return;
    }
    m_drafted = 0;
    m_notDrafted = 0;
    sendDrafts(requests, m_draftTask.start());
}

void AmendmentsViewModel::retryFailedDrafts()
{
    // A retry reuses m_draftRows and m_draftContract from the last draft(), since the failed
    // requests still carry those ids. The list is cleared first so that sendDrafts collects only
    // the requests that fail again.
    if (m_drafting || m_failedRequests.isEmpty())
        return;
    const QList<Request> again = m_failedRequests;
    m_failedRequests.clear();
    m_drafted = 0;
    m_notDrafted = 0;
    sendDrafts(again, m_draftTask.start());
}

void AmendmentsViewModel::cancelDraft()
{
    if (!m_drafting)
        return;
    m_draftTask.cancel();
    m_drafting = false;
    // This note is the last one a stopped draft leaves, because sendDrafts returns without calling
    // endDraft once it is cancelled.
    m_draftNote = L::text(u"已停止起草。"_s, u"Drafting stopped."_s);
    Q_EMIT draftingChanged();
}

// The requests are taken by value because the coroutine outlives the caller's list while it is
// suspended at each await.
QCoro::Task<> AmendmentsViewModel::sendDrafts(QList<Request> requests, CancellationToken cancellation)
{
    if (!m_appState)
        co_return;
    const QPointer<AmendmentsViewModel> self = this;
    m_drafting = true;
    m_requestsDone = 0;
    m_requestsTotal = int(requests.size());
    m_draftNote.clear();
    Q_EMIT draftingChanged();
    QString failure;
    for (const Request &request : requests) {
        QString answer;
        std::exception_ptr error;
        try {
            AppState &state = *m_appState;
            answer = co_await state.reviewService().draftAmendments(request.items, m_reviewPosition, state.settings(),
                                                                    state.credentials(), cancellation);
        } catch (...) {
            error = std::current_exception();
        }
        // The model may have been destroyed or the draft cancelled while waiting, so nothing is
        // read from this object before that check.
        if (!self || cancellation.isCancelled())
            co_return;
        if (error) {
            // Only the last failure's text reaches the note; every failed request is still kept
            // for a retry.
            failure = failureText(error);
            m_failedRequests.append(request);
        } else {
            takeAnswer(request, answer);
        }
        ++m_requestsDone;
        Q_EMIT draftingChanged();
        // Checked again before the next request dereferences the AppState.
        if (!m_appState)
            co_return;
    }
    endDraft(failure);
}

void AmendmentsViewModel::takeAnswer(const Request &request, const QString &answer)
{
    // One answer is one change of the amendments, stored once.
    const AmendmentDrafts::Answer read = AmendmentDrafts::read(answer, request.items);
    bool anyChanged = false;
    for (auto drafted = read.replacements.cbegin(); drafted != read.replacements.cend(); ++drafted) {
        bool amendable = false;
        // put is written first in the expression so that it runs for every replacement even after
        // an earlier one has already changed something.
        anyChanged = put(m_draftRows.value(drafted.key()), m_draftContract, drafted.value(), &amendable) || anyChanged;
        if (amendable)
            ++m_drafted;
    }
    m_notDrafted += int(read.missing.size());
    if (anyChanged)
        changed();
}

void AmendmentsViewModel::endDraft(const QString &failure)
{
    m_drafting = false;
    // For example, 12 drafted, 3 with no answer and one failed request of 20 items give three
    // parts joined with the language's separator, ending in the failure's reason.
    QStringList parts{L::text(u"已起草 %1 条修改"_s, u"%1 amendments drafted"_s).arg(m_drafted)};
    if (m_notDrafted > 0)
        parts.append(L::text(u"%1 条模型未给出修改"_s, u"the model gave none for %1"_s).arg(m_notDrafted));
    if (!m_failedRequests.isEmpty()) {
        int waiting = 0;
        for (const Request &request : std::as_const(m_failedRequests))
            waiting += int(request.items.size());
        parts.append(L::text(u"%1 条未能起草（%2）"_s, u"%1 could not be drafted (%2)"_s)
                         .arg(waiting)
                         .arg(L::inSentence(failure)));
    }
    m_draftNote = parts.join(L::text(u"；"_s, u"; "_s)) + L::text(u"。"_s, u"."_s);
    Q_EMIT draftingChanged();
}
