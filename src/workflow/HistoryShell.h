#pragma once

#include "core/Records.h"
#include "workflow/ReviewProgressRelay.h"
#include "workflow/ReviewViewModel.h"

#include <QList>
#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <optional>

class AppState;
class HistoryController;

// The logic that ties the history sidebar to the review workspace: which entry is selected, which
// one the workspace shows, the draft entry a review is stored in, and the sidebar's search. Owns
// the window's one ReviewViewModel. Lives on the UI thread; the view that shows it only forwards
// events here:
//
//   shown                            -> bootstrapSelectionIfNeeded()
//   user clicks a row                -> setSelectedRecordID(id)
//   Start Review (before submitting) -> co_await prepareForSubmission(), then submitReview()
//   review starts / succeeds         -> handleReviewStart(...) / handleReviewSuccess(...)
//                                       (its own ReviewProgressRelay tells when)
//   New Review                       -> startNewReview()
//   Delete Record                    -> deleteRecord(id)
//
// The history controller's changes reach synchronizeActiveRecord() by themselves.
//
// A review is stored in the entry it was prepared for (or that was selected when it started),
// even if the user has selected another entry to read while it ran; if that entry was deleted
// meanwhile, the result is stored nowhere.
class HistoryShell : public QObject
{
    Q_OBJECT

public:
    // Neither is owned; both normally belong to the application state.
    HistoryShell(AppState *appState, HistoryController *historyController, QObject *parent = nullptr);
    ~HistoryShell() override;

    ReviewViewModel &reviewViewModel() { return m_reviewViewModel; }
    const ReviewViewModel &reviewViewModel() const { return m_reviewViewModel; }

    const QString &searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    // The entries the sidebar lists: all of them for an empty search, otherwise those whose title
    // contains the search text regardless of case under the user's locale. The text is not
    // trimmed; the order is kept.
    QList<HistoryRecord> filteredRecords() const;
    static QList<HistoryRecord> filterRecords(const QList<HistoryRecord> &records, const QString &searchText,
                                              const QLocale &locale = QLocale::system());

    const std::optional<QUuid> &selectedRecordID() const { return m_selectedRecordID; }
    // A new selection (the user's click); runs handleSelectionChange when the value changes.
    void setSelectedRecordID(const std::optional<QUuid> &id);
    // The entry the workspace shows.
    const std::optional<HistoryRecord> &activeRecord() const { return m_activeRecord; }

    // Makes the entry the active one and shows it, unless that would disturb a running review or
    // discard a file the user has prepared for a draft.
    void applyRecordIfNeeded(const HistoryRecord &record);
    // On show: selects and shows the newest entry when nothing is active yet.
    void bootstrapSelectionIfNeeded();
    void handleSelectionChange(const std::optional<QUuid> &id);
    // Keeps the selection and the workspace in step with the controller's list.
    void synchronizeActiveRecord();

    // Makes sure the review about to start has an entry: the selected one, or a new draft
    // "新的审阅" (saved before this returns), which becomes selected. Returns its id.
    QCoro::Task<std::optional<QUuid>> prepareForSubmission();
    // Adds a draft "新的审阅" at the top and selects it.
    QCoro::Task<> startNewReview();
    // Names the review's draft entry after the document; a completed entry keeps its title.
    QCoro::Task<> handleReviewStart(QString documentName);
    // Stores the finished review in its entry and shows the stored form.
    QCoro::Task<> handleReviewSuccess(ReviewResult result, QString contractText);
    // Removes the entry (no confirmation) and moves the selection to the newest remaining one.
    QCoro::Task<> deleteRecord(QUuid id);

Q_SIGNALS:
    void searchTextChanged();
    // The search text or the controller's list changed.
    void filteredRecordsChanged();
    void selectedRecordIDChanged();
    void activeRecordChanged();

private:
    std::optional<HistoryRecord> findRecord(const QUuid &id) const;
    const QList<HistoryRecord> &records() const;
    void select(const std::optional<QUuid> &id);
    void setActiveRecord(const std::optional<HistoryRecord> &record);
    void selectFirstAndApply();
    // Clears the selection and the workspace when `id` is selected and no review is running.
    void deselectUnlessReviewing(const QUuid &id);

    QPointer<AppState> m_appState;
    QPointer<HistoryController> m_historyController;
    ReviewViewModel m_reviewViewModel;
    ReviewProgressRelay *m_relay = nullptr;

    QString m_searchText;
    std::optional<QUuid> m_selectedRecordID;
    std::optional<HistoryRecord> m_activeRecord;

    // The entry the next review belongs to, as prepareForSubmission returned it; taken over by
    // the review when it starts.
    std::optional<QUuid> m_preparedRecordID;
    // The entry of the running review, fixed when it started.
    std::optional<QUuid> m_reviewRecordID;
};
