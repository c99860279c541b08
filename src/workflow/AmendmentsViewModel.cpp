#include "workflow/AmendmentsViewModel.h"

#include "appstate/AppState.h"
#include "persistence/HistoryController.h"

#include <QTimer>

#include <algorithm>

using namespace Qt::StringLiterals;

AmendmentsViewModel::AmendmentsViewModel(AppState *appState, QObject *parent)
    : QObject(parent)
    , m_appState(appState)
{}

void AmendmentsViewModel::setReview(const ReviewResult &result)
{
    if (m_resultID == result.id)
        return;
    m_resultID = result.id;
    m_amendments = result.amendments.value_or(QList<Amendment>());
    Q_EMIT amendmentsChanged();
}

void AmendmentsViewModel::clear()
{
    if (!m_resultID && m_amendments.isEmpty())
        return;
    m_resultID.reset();
    m_amendments.clear();
    Q_EMIT amendmentsChanged();
}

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
    if (!span || span->start < 0 || span->length <= 0 || span->start + span->length > contract.size())
        return std::nullopt;
    return span;
}

bool AmendmentsViewModel::amend(const FindingRow &row, const QString &contract, const QString &replacement)
{
    const std::optional<QuoteLocation> passage = passageOf(row, contract);
    if (!passage || !m_resultID)
        return false;
    const QString original = contract.mid(passage->start, passage->length);
    const qsizetype index = indexOf(row.finding);
    if (replacement.trimmed().isEmpty() || replacement == original) {
        if (index >= 0) {
            m_amendments.removeAt(index);
            changed();
        }
        return true;
    }
    const Amendment amendment{auditKey(row.finding.stage), row.finding.number, passage->start, original, replacement,
                              Amendment::State::pending};
    if (index >= 0) {
        if (m_amendments[index] == amendment)
            return true;
        m_amendments[index] = amendment;
    } else {
        m_amendments.append(amendment);
    }
    changed();
    return true;
}

void AmendmentsViewModel::setState(const Finding &finding, Amendment::State state)
{
    const qsizetype index = indexOf(finding);
    if (index < 0 || m_amendments[index].state == state)
        return;
    m_amendments[index].state = state;
    changed();
}

void AmendmentsViewModel::acceptAll()
{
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
    QTimer::singleShot(0, &appState->historyController(), [appState, id, copy] {
        if (!appState)
            return;
        (void)appState->historyController().updateReviewResult(
            id, [copy](ReviewResult &result) { result.amendments = copy; });
    });
}
