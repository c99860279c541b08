#pragma once

#include "core/Records.h"

#include <QList>
#include <QUuid>
#include <QWidget>

#include "look/LanguageTexts.h"

#include <optional>

class HistoryListModel;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QPushButton;
class QStackedWidget;

// The history column: title, search field, New Review and the list of entries (or the empty
// state). Shows what it is given and reports what the user does; the history shell decides.
class HistorySidebar : public QWidget
{
    Q_OBJECT
public:
    explicit HistorySidebar(QWidget *parent = nullptr);

    // The entries to list (already filtered) and whether a search is in force (for the empty state).
    void setRecords(const QList<HistoryRecord> &records, bool searching);
    void setSelectedRecordID(const std::optional<QUuid> &id);
    std::optional<QUuid> selectedRecordID() const;
    void setSearchText(const QString &text);

    HistoryListModel *model() const { return m_model; }
    QListView *listView() const { return m_list; }
    QLineEdit *searchField() const { return m_search; }
    // The row menu with its one item, "删除记录" / "Delete Record".
    QMenu *makeContextMenu(const QUuid &id);

Q_SIGNALS:
    void searchTextEdited(const QString &text);
    void newReviewRequested();
    void selectionChangedByUser(const std::optional<QUuid> &id);
    void deleteRequested(const QUuid &id);

protected:
    void changeEvent(QEvent *event) override;

private:
    void showEmptyState(bool searching);

    HistoryListModel *m_model;
    QLineEdit *m_search;
    QPushButton *m_newReview;
    QStackedWidget *m_body;
    QListView *m_list;
    QWidget *m_empty;
    QLabel *m_emptyTitle;
    QLabel *m_emptyLine;
    bool m_updatingSelection = false;
    bool m_emptySearching = false;
    LanguageTexts m_texts;
};
