#pragma once

#include "core/CancellationToken.h"
#include "core/Records.h"
#include "engine/AmendmentDrafts.h"
#include "findings/LocatedFindings.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <optional>

class AppState;

// The amendments of the review shown: at most one per finding, the passage the finding quotes as
// it should read, typed by the user (or drafted by the model), then accepted or rejected. Every
// change is stored with the review's history entry at once, so a review read again keeps them.
// Lives on the UI thread; the findings screen binds to it.
class AmendmentsViewModel : public QObject
{
    Q_OBJECT
public:
    explicit AmendmentsViewModel(AppState *appState, QObject *parent = nullptr);

    // The review shown. Another review's amendments replace these; the same review again keeps
    // them (its stored copy is the one made from them).
    void setReview(const ReviewResult &result);
    void clear();

    const QList<Amendment> &amendments() const { return m_amendments; }
    // The id of the review whose amendments these are; nothing when none is shown.
    const std::optional<QUuid> &reviewID() const { return m_resultID; }
    // The amendment of that finding, or nullptr.
    const Amendment *amendmentFor(const Finding &finding) const;
    int acceptedCount() const;
    int pendingCount() const;

    // The passage an amendment of this finding changes: its best span in `contract`; nothing for a
    // finding not found there, which cannot be amended.
    static std::optional<QuoteLocation> passageOf(const FindingRow &row, const QString &contract);
    // Makes or changes the amendment of a finding found in `contract` and leaves it pending (a
    // changed amendment is to be looked at again). A replacement that is empty or the passage
    // itself removes the amendment. False for a finding not found in the contract.
    bool amend(const FindingRow &row, const QString &contract, const QString &replacement);
    void setState(const Finding &finding, Amendment::State state);
    // Every pending amendment accepted.
    void acceptAll();

    // The audit name an amendment keeps for a finding's audit ("foundation", "business", "legal").
    static QString auditKey(AuditStage stage);

    // Drafting by the review model: the findings of `rows` found in `contract` and not yet accepted
    // are sent with the review's stance, about twenty a request, one request after another; each
    // answer becomes pending amendments at once. A request that fails fails its findings alone
    // (retryFailedDrafts sends them again); a new draft, cancelDraft() or another review stops it.
    void draft(const QList<FindingRow> &rows, const QString &contract);
    void cancelDraft();
    void retryFailedDrafts();
    bool isDrafting() const { return m_drafting; }
    // While drafting: requests answered and requests in all.
    int draftRequestsDone() const { return m_requestsDone; }
    int draftRequestsTotal() const { return m_requestsTotal; }
    bool hasFailedDrafts() const { return !m_failedRequests.isEmpty(); }
    // What the last draft came to, in the interface language: how many were drafted, how many the
    // model gave none for, and a failed request's reason. Empty before the first draft.
    const QString &draftNote() const { return m_draftNote; }

Q_SIGNALS:
    void amendmentsChanged();
    // Drafting started, a request was answered, or drafting ended (see draftNote()).
    void draftingChanged();

private:
    struct Request {
        QList<AmendmentDrafts::Item> items;
    };

    qsizetype indexOf(const Finding &finding) const;
    // Makes, changes or removes the amendment (see amend) without telling or storing: true when the
    // amendments changed. `amendable`: the finding is found in the contract.
    bool put(const FindingRow &row, const QString &contract, const QString &replacement, bool *amendable);
    void changed();
    QCoro::Task<> sendDrafts(QList<Request> requests, CancellationToken cancellation);
    void takeAnswer(const Request &request, const QString &answer);
    void endDraft(const QString &failure);

    QPointer<AppState> m_appState;
    std::optional<QUuid> m_resultID;
    QString m_reviewPosition;
    QList<Amendment> m_amendments;

    // The findings being drafted, by the number they were sent under, with the contract.
    QHash<int, FindingRow> m_draftRows;
    QString m_draftContract;
    QList<Request> m_failedRequests;
    bool m_drafting = false;
    int m_requestsDone = 0;
    int m_requestsTotal = 0;
    int m_drafted = 0;
    int m_notDrafted = 0;
    QString m_draftNote;
    CancellableTaskSlot m_draftTask; // declared last: destroyed first, so a request stops at once
};
