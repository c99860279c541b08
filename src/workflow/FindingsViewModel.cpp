/*
 * Locates each finding's quotes in the contract text on a worker thread, moving the state from
 * none to locating and then to ready or failed. Only the three audit answers and the contract are
 * sent to the worker. The token from m_task drops the answer of any run that was superseded. The
 * located rows are filtered by level, stage and search text into m_visible, a list of row indices.
 * The current row is always one of them or -1.
 */
#include "workflow/FindingsViewModel.h"

#include "core/L.h"

#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <exception>

using namespace Qt::StringLiterals;

namespace {

// The three answers the findings come from, without the rest of the result.
ReviewOutputs auditsOf(const ReviewOutputs &outputs)
{
    ReviewOutputs audits;
    audits.foundationAudit = outputs.foundationAudit;
    audits.businessAudit = outputs.businessAudit;
    audits.legalAudit = outputs.legalAudit;
    return audits;
}

} // namespace

FindingsViewModel::FindingsViewModel(QObject *parent)
    : QObject(parent)
{}

// The worker holds its own copies of the text; the slot's cancel lets it stop early.
FindingsViewModel::~FindingsViewModel() = default;

void FindingsViewModel::setReview(const ReviewResult &result, const QString &contractText)
{
    const ReviewOutputs &outputs = result.outputs;
    const bool sameAnswers = outputs.foundationAudit == m_outputs.foundationAudit &&
                             outputs.businessAudit == m_outputs.businessAudit &&
                             outputs.legalAudit == m_outputs.legalAudit;
    // The state check makes the first call run even when the ids match, as they do for a null id.
    if (m_state != State::none && result.id == m_reviewID && sameAnswers && contractText == m_contractText)
        return;

    // A different id resets the filters; the same review with new answers or a new contract keeps
    // them.
    if (result.id != m_reviewID) {
        // Another review starts unfiltered: a filter chosen for the last one could hide all of it.
        m_levelFilter.reset();
        m_stageFilter.reset();
        m_searchText.clear();
        Q_EMIT filtersChanged();
    }
    m_reviewID = result.id;
    m_outputs = auditsOf(outputs);
    m_contractText = contractText;
    start(outputs);
}

void FindingsViewModel::clear()
{
    // Cancelling first makes a finished handler that is still queued drop its answer; resetting
    // the watcher then destroys it.
    m_task.cancel();
    m_watcher.reset();
    m_reviewID = QUuid();
    m_outputs = {};
    m_contractText.clear();
    m_failure.clear();
    m_rows.clear();
    m_counts = {};
    // refilter empties m_visible, resets the current row and signals, so screens see the empty
    // list before the state change.
    refilter();
    setState(State::none);
}

void FindingsViewModel::start(const ReviewOutputs &outputs)
{
    // A newer run, clear() or the model's destruction cancels this one: its answer is dropped.
    const CancellationToken cancellation = m_task.start();
    m_watcher = std::make_unique<QFutureWatcher<Answer>>();
    connect(m_watcher.get(), &QFutureWatcherBase::finished, this, [this, cancellation] {
        // A worker that saw the cancellation returns without adding a result, so resultCount is
        // zero and nothing is received.
        if (cancellation.isCancelled() || !m_watcher || m_watcher->future().resultCount() == 0)
            return;
        receive(m_watcher->future().result());
    });

    m_failure.clear();
    m_rows.clear();
    m_counts = {};
    refilter();
    setState(State::locating);

    // Copies go to the worker (shared, so nothing is copied in fact): the model may be gone or
    // showing another review by the time it finishes.
    m_watcher->setFuture(QtConcurrent::run(
        [cancellation](QPromise<Answer> &promise, const ReviewOutputs &answers, const QString &contract) {
            Answer answer;
            try {
                // The rows take the token as well, so a cancelled run can stop part-way instead of
                // finishing the search.
                answer.rows = LocatedFindings::rows(answers, contract, cancellation);
                if (cancellation.isCancelled())
                    return;
            } catch (const std::exception &error) {
                answer.rows.clear();
                answer.failure = QString::fromLocal8Bit(error.what());
                // An exception with an empty message still needs a non-empty failure, because
                // receive tells failure from success by that text alone.
                if (answer.failure.isEmpty())
                    answer.failure = u"?"_s;
            }
            promise.addResult(answer);
        },
        auditsOf(outputs), m_contractText));
}

void FindingsViewModel::receive(const Answer &answer)
{
    // On failure the rows are emptied and the state goes to failed, so a partial answer is never
    // shown.
    if (!answer.failure.isEmpty()) {
        m_failure = L::text(u"未能在合同中定位原文（%1）。请重新打开此审阅再试。"_s,
                            u"The quotes could not be located in the contract (%1). Open this review again to retry."_s)
                        .arg(answer.failure);
        m_rows.clear();
        m_counts = {};
        refilter();
        setState(State::failed);
        return;
    }
    m_rows = answer.rows;
    m_counts = LocatedFindings::countsOf(m_rows);
    if (!hasContract())
        m_counts.notFound = 0; // nothing was looked for, so nothing is missing
    refilter();
    setState(State::ready);
}

void FindingsViewModel::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT stateChanged();
}

void FindingsViewModel::setLevelFilter(std::optional<RiskLevel> level)
{
    if (m_levelFilter == level)
        return;
    m_levelFilter = level;
    Q_EMIT filtersChanged();
    refilter();
}

void FindingsViewModel::setStageFilter(std::optional<AuditStage> stage)
{
    if (m_stageFilter == stage)
        return;
    m_stageFilter = stage;
    Q_EMIT filtersChanged();
    refilter();
}

void FindingsViewModel::setSearchText(const QString &text)
{
    if (m_searchText == text)
        return;
    m_searchText = text;
    Q_EMIT filtersChanged();
    refilter();
}

void FindingsViewModel::setCurrentRow(int row)
{
    // A row outside the visible set is treated as -1, so the current finding is always visible or
    // absent.
    if (row >= 0 && !m_visible.contains(row))
        row = -1;
    if (m_currentRow == row)
        return;
    m_currentRow = row;
    Q_EMIT currentRowChanged(row);
}

const FindingRow *FindingsViewModel::currentFinding() const
{
    // Bounds are checked again, since m_rows may have been replaced by the time this is read.
    return m_currentRow >= 0 && m_currentRow < m_rows.size() ? &m_rows[m_currentRow] : nullptr;
}

int FindingsViewModel::rowAtContractPosition(qsizetype position) const
{
    int best = -1;
    qsizetype bestLength = 0;
    // The shortest span containing the position wins. If position 50 lies in row 2's span starting
    // at 40 with length 20 and in row 5's span starting at 45 with length 10, row 5 is chosen. A
    // span's end is excluded, and on equal lengths the earlier visible row is kept.
    for (int row : m_visible) {
        for (const QuoteLocation &span : m_rows[row].spans()) {
            if (position < span.start || position >= span.start + span.length)
                continue;
            if (best < 0 || span.length < bestLength) {
                best = row;
                bestLength = span.length;
            }
        }
    }
    return best;
}

bool FindingsViewModel::matchesSearch(const Finding &finding, const QString &text)
{
    // A blank search, after trimming, matches everything; otherwise it is a case-insensitive
    // substring search over the text fields and every quote.
    const QString wanted = text.trimmed();
    if (wanted.isEmpty())
        return true;
    for (const QString *field : {&finding.type, &finding.quoteCell, &finding.reason, &finding.suggestion}) {
        if (field->contains(wanted, Qt::CaseInsensitive))
            return true;
    }
    for (const QString &quote : finding.quotes) {
        if (quote.contains(wanted, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

bool FindingsViewModel::passes(const FindingRow &row) const
{
    if (m_levelFilter && row.finding.level != *m_levelFilter)
        return false;
    if (m_stageFilter && row.finding.stage != *m_stageFilter)
        return false;
    return matchesSearch(row.finding, m_searchText);
}

void FindingsViewModel::refilter()
{
    m_visible.clear();
    for (int i = 0; i < m_rows.size(); ++i) {
        if (passes(m_rows[i]))
            m_visible.append(i);
    }
    // The current row is cleared, and signalled, before rowsChanged, so screens never see a
    // selection that is hidden.
    if (m_currentRow >= 0 && !m_visible.contains(m_currentRow)) {
        m_currentRow = -1;
        Q_EMIT currentRowChanged(-1);
    }
    Q_EMIT rowsChanged();
}
