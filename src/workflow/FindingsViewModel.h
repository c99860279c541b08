#pragma once

#include "core/CancellationToken.h"
#include "core/Records.h"
#include "findings/Finding.h"
#include "findings/LocatedFindings.h"

#include <QFutureWatcher>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

// The findings of one review as the findings screen shows them: the rows of the three audits'
// tables, each located in the contract the review was made from, sorted by level (high, medium,
// low, unrated; within a level by audit, then by the number the model gave), with a filter by
// level and by audit, a search, and the finding the user is looking at.
//
// Works on what a history entry stores (the result's outputs and the contract text), so entries
// made before this screen existed show their findings too. Parsing and locating run on a worker
// thread: indexing a 300-page contract takes tens of milliseconds. A newer setReview(), clear() or
// the model's destruction makes an older run's answer be dropped (and the run stop early).
class FindingsViewModel : public QObject
{
    Q_OBJECT
public:
    // none: no review given yet; locating: the worker runs; ready: rows() holds the answer
    // (possibly no rows at all: the audits hold no table); failed: failure() says why.
    enum class State { none, locating, ready, failed };

    explicit FindingsViewModel(QObject *parent = nullptr);
    ~FindingsViewModel() override;

    // Shows the findings of `result` against `contractText`. The same review with the same text
    // again (the results view refreshing) changes nothing, so the selection and filters stay.
    void setReview(const ReviewResult &result, const QString &contractText);
    void clear();

    State state() const { return m_state; }
    const QString &contractText() const { return m_contractText; }
    // False for a review whose contract text was not kept: nothing can be located then, and
    // the screen says so instead of calling every quote missing.
    bool hasContract() const { return !m_contractText.isEmpty(); }
    // The failure of the last run in the interface language; empty unless state() is failed.
    const QString &failure() const { return m_failure; }

    // Every finding of the review, in display order.
    const QList<FindingRow> &rows() const { return m_rows; }
    // Indices into rows() of the findings the filters and the search let through, in order.
    const QList<int> &visibleRows() const { return m_visible; }
    // Over all findings, whatever the filters.
    const FindingCounts &counts() const { return m_counts; }

    const std::optional<RiskLevel> &levelFilter() const { return m_levelFilter; }
    void setLevelFilter(std::optional<RiskLevel> level);
    const std::optional<AuditStage> &stageFilter() const { return m_stageFilter; }
    void setStageFilter(std::optional<AuditStage> stage);
    const QString &searchText() const { return m_searchText; }
    // Matches type, quote, reason and suggestion, regardless of case; surrounding spaces ignored.
    void setSearchText(const QString &text);

    // An index into rows(), -1 for none. A row the filters hide cannot be current: hiding it
    // clears the current row.
    int currentRow() const { return m_currentRow; }
    void setCurrentRow(int row);
    const FindingRow *currentFinding() const;

    // The visible finding whose span holds the contract position `position` (UTF-16 units); of
    // overlapping spans the shortest wins (the more specific quote). -1 when none does.
    int rowAtContractPosition(qsizetype position) const;

    static bool matchesSearch(const Finding &finding, const QString &text);

Q_SIGNALS:
    void stateChanged();
    // rows(), visibleRows() or counts() changed (a new answer, a filter, the search).
    void rowsChanged();
    void filtersChanged();
    void currentRowChanged(int row);

private:
    struct Answer {
        QList<FindingRow> rows;
        QString failure;
    };

    void start(const ReviewOutputs &outputs);
    void receive(const Answer &answer);
    void setState(State state);
    void refilter();
    bool passes(const FindingRow &row) const;

    State m_state = State::none;
    QUuid m_reviewID;
    ReviewOutputs m_outputs;
    QString m_contractText;
    QString m_failure;
    QList<FindingRow> m_rows;
    QList<int> m_visible;
    FindingCounts m_counts;
    std::optional<RiskLevel> m_levelFilter;
    std::optional<AuditStage> m_stageFilter;
    QString m_searchText;
    int m_currentRow = -1;

    std::unique_ptr<QFutureWatcher<Answer>> m_watcher;
    CancellableTaskSlot m_task; // declared last: destroyed first, so the worker stops early
};
