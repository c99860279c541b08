#pragma once

#include "core/Records.h"
#include "findings/LocatedFindings.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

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

Q_SIGNALS:
    void amendmentsChanged();

private:
    qsizetype indexOf(const Finding &finding) const;
    void changed();

    QPointer<AppState> m_appState;
    std::optional<QUuid> m_resultID;
    QList<Amendment> m_amendments;
};
