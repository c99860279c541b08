#pragma once

#include "core/CancellationToken.h"
#include "core/Records.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUuid>

#include <QCoroTask>

#include <optional>

class AppState;

// The flowchart's requests to the model after a review: one repair round when the code still
// does not parse after our own repair, and Regenerate when the user asks. Either answer is
// repaired deterministically and offered as a candidate; the page decides whether it parses, and
// a candidate that drew is stored in the entry (ReviewOutputs::mermaidFlowchartRepaired), so it is
// not asked for again after a restart. The model's original answer is never changed.
//
// One request at a time: a new one, cancel() or another result cancels the one running, and a
// cancelled request changes nothing.
class FlowchartRepairModel : public QObject
{
    Q_OBJECT
public:
    enum class Activity { idle, repairing, regenerating };

    explicit FlowchartRepairModel(AppState *appState, QObject *parent = nullptr);

    Activity activity() const { return m_activity; }
    // The failure of the last request, in the interface language; cleared by the next one.
    const std::optional<QString> &failure() const { return m_failure; }

    // Whether the automatic repair round may still run for this result (once per result).
    bool mayRepair(const QUuid &resultID) const { return !m_repaired.contains(resultID); }
    // Asks the model to correct `code`, which failed with `parserError`. Does nothing when the
    // round already ran for this result.
    void repair(const QUuid &resultID, const QString &code, const QString &parserError);
    // Asks for the flowchart stage alone again, over the result's contract as the model is given
    // it (ReviewViewModel::resultContractForModel): the user's Regenerate.
    void regenerate(const QUuid &resultID, const QString &contractForModel);
    void cancel();
    // The page drew a candidate for this result: it is stored in the entry of that result.
    void accept(const QUuid &resultID, const QString &code);

Q_SIGNALS:
    void activityChanged();
    void failureChanged();
    // Repaired code from the model, to be tried in the page.
    void candidateReady(const QUuid &resultID, const QString &code);

private:
    QCoro::Task<> run(QUuid resultID, QCoro::Task<QString> request, CancellationToken cancellation);
    void setActivity(Activity activity);
    void setFailure(const std::optional<QString> &failure);

    QPointer<AppState> m_appState;
    Activity m_activity = Activity::idle;
    std::optional<QString> m_failure;
    QSet<QUuid> m_repaired;
    CancellableTaskSlot m_task;
};
