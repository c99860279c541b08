/*
 * Builds the history column and keeps it in step with what the history shell passes in. The
 * constructor wires the search field, the New Review button and the list to the class's signals. A
 * stacked body switches between the list and an empty-state panel. setRecords replaces the model's
 * rows, picks the list or the empty panel, then reselects the previous entry by id. Every change
 * made in code is wrapped in m_updatingSelection, so only the user's own selection changes reach
 * selectionChangedByUser. Both-language texts are registered with m_texts and applied again on a
 * language change.
 */
#include "ui/HistorySidebar.h"

#include "core/L.h"
#include "look/Icons.h"
#include "look/UiStyle.h"
#include "ui/HistoryListModel.h"
#include "ui/HistoryRowDelegate.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

HistorySidebar::HistorySidebar(QWidget *parent)
    : QWidget(parent)
    , m_model(new HistoryListModel(this))
{
    setObjectName(u"historySidebar"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(10, 12, 10, 10);
    column->setSpacing(8);

    QLabel *title =
        m_texts.text(UiStyle::label(QString(), UiStyle::Text::headline, this), {u"历史记录"_s, u"History"_s});
    title->setObjectName(u"historyTitle"_s);
    column->addWidget(title);

    m_search = new QLineEdit(this);
    m_search->setObjectName(u"historySearchField"_s);
    // m_texts runs this binding again on every retranslate; the accessible name copies the
    // placeholder, so it must be set after the placeholder.
    m_texts.bind(m_search, [search = m_search] {
        search->setPlaceholderText(L::text(u"搜索合同文件"_s, u"Search contracts"_s));
        search->setAccessibleName(search->placeholderText());
    });
    m_search->setClearButtonEnabled(true);
    m_search->addAction(Icons::icon(u"magnifyingglass"_s, QPalette::PlaceholderText), QLineEdit::LeadingPosition);
    // textChanged also fires when the text is set in code, so setSearchText re-emits
    // searchTextEdited whenever it changes the field.
    connect(m_search, &QLineEdit::textChanged, this, &HistorySidebar::searchTextEdited);
    column->addWidget(m_search);

    m_newReview = new QPushButton(Icons::icon(u"plus"_s), QString(), this);
    m_texts.text(m_newReview, {u"新建审阅"_s, u"New Review"_s});
    m_newReview->setObjectName(u"newReviewButton"_s);
    m_newReview->setFlat(true);
    UiStyle::apply(m_newReview, UiStyle::Text::bodySemibold);
    connect(m_newReview, &QPushButton::clicked, this, &HistorySidebar::newReviewRequested);
    // At the leading edge of its row (no style sheet, so it keeps following the palette).
    auto *newReviewRow = new QHBoxLayout;
    newReviewRow->setContentsMargins(0, 0, 0, 0);
    newReviewRow->addWidget(m_newReview);
    newReviewRow->addStretch(1);
    column->addLayout(newReviewRow);

    m_body = new QStackedWidget(this);
    m_list = new QListView(m_body);
    m_list->setObjectName(u"historyList"_s);
    m_texts.bind(m_list, [list = m_list] { list->setAccessibleName(L::text(u"历史记录"_s, u"History"_s)); });
    m_list->setModel(m_model);
    m_list->setItemDelegate(new HistoryRowDelegate(m_list));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setTextElideMode(Qt::ElideRight);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    // Batched layout keeps a list of thousands of entries responsive while it is laid out.
    m_list->setLayoutMode(QListView::Batched);
    m_list->setBatchSize(200);
    m_list->viewport()->setAutoFillBackground(false);
    // While m_updatingSelection is set, the current-row change comes from setRecords or
    // setSelectedRecordID rather than the user, so it is not reported; a null id from idAt is
    // reported as no selection.
    connect(m_list->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &index) {
        if (m_updatingSelection)
            return;
        const QUuid id = m_model->idAt(index.row());
        Q_EMIT selectionChangedByUser(id.isNull() ? std::nullopt : std::optional<QUuid>(id));
    });
    // A right-click outside any row opens no menu.
    connect(m_list, &QListView::customContextMenuRequested, this, [this](const QPoint &pos) {
        const QModelIndex index = m_list->indexAt(pos);
        if (!index.isValid())
            return;
        QMenu *menu = makeContextMenu(m_model->idAt(index.row()));
        // popup does not block; the menu deletes itself on close because makeContextMenu set
        // WA_DeleteOnClose.
        menu->popup(m_list->viewport()->mapToGlobal(pos));
    });

    m_empty = new QWidget(m_body);
    m_empty->setObjectName(u"historyEmptyState"_s);
    auto *empty = new QVBoxLayout(m_empty);
    empty->setContentsMargins(6, 12, 6, 12);
    empty->setSpacing(8);
    m_emptyTitle = UiStyle::label(QString(), UiStyle::Text::headline, m_empty);
    m_emptyTitle->setObjectName(u"historyEmptyTitle"_s);
    m_emptyTitle->setWordWrap(true);
    m_emptyLine = UiStyle::label(QString(), UiStyle::Text::caption, m_empty, true);
    m_emptyLine->setObjectName(u"historyEmptyLine"_s);
    m_emptyLine->setWordWrap(true);
    empty->addWidget(m_emptyTitle);
    empty->addWidget(m_emptyLine);
    empty->addStretch(1);
    // The list is added first and the empty panel second; the code switches between them with
    // setCurrentWidget, never by index.
    m_body->addWidget(m_list);
    m_body->addWidget(m_empty);
    column->addWidget(m_body, 1);

    setMinimumWidth(200);
    // Until the first setRecords, the column shows the non-search empty state.
    showEmptyState(false);
}

QMenu *HistorySidebar::makeContextMenu(const QUuid &id)
{
    auto *menu = new QMenu(this);
    menu->setObjectName(u"historyRowMenu"_s);
    // Each right-click builds a fresh menu, so deleting it on close keeps menus from piling up as
    // children of the sidebar.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction *remove =
        menu->addAction(Icons::icon(u"trash"_s, UiStyle::red()), L::text(u"删除记录"_s, u"Delete Record"_s));
    remove->setObjectName(u"deleteRecordAction"_s);
    // The id is captured by value, so the action deletes the row that was clicked even if the list
    // has changed since the menu opened.
    connect(remove, &QAction::triggered, this, [this, id] { Q_EMIT deleteRequested(id); });
    return menu;
}

void HistorySidebar::setRecords(const QList<HistoryRecord> &records, bool searching)
{
    // The selection is read before the model is replaced, because replacing the rows may drop it.
    const std::optional<QUuid> selected = selectedRecordID();
    // Suppresses selectionChangedByUser for the row changes that the model reset causes.
    m_updatingSelection = true;
    m_model->setRecords(records);
    m_updatingSelection = false;
    if (records.isEmpty())
        showEmptyState(searching);
    else
        m_body->setCurrentWidget(m_list);
    // Reselects by id, not by row. If the entry moved from row 5 to row 0, row 0 is selected; if
    // it was filtered out or deleted, rowOf is negative and the selection is cleared, also without
    // a signal.
    setSelectedRecordID(selected);
}

void HistorySidebar::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        m_texts.retranslate();
        // The empty panel's texts are set directly with L::text rather than through m_texts, so
        // they are rebuilt from the remembered search flag.
        if (m_body->currentWidget() == m_empty)
            showEmptyState(m_emptySearching);
        // The rows' times and badges are drawn in the interface language.
        m_list->viewport()->update();
    }
}

void HistorySidebar::showEmptyState(bool searching)
{
    // Remembered so that changeEvent can rebuild the same variant of the empty state in the new
    // language.
    m_emptySearching = searching;
    if (searching) {
        m_emptyTitle->setText(L::text(u"未找到匹配的记录"_s, u"No matching records"_s));
        m_emptyLine->setText(L::text(u"换个关键词再试试。"_s, u"Try different keywords."_s));
    } else {
        m_emptyTitle->setText(L::text(u"暂无历史记录"_s, u"No history records"_s));
        m_emptyLine->setText(L::text(u"完成一次合同审核后将在此显示。"_s,
                                     u"Records will appear here after completing a contract review."_s));
    }
    m_body->setCurrentWidget(m_empty);
}

void HistorySidebar::setSelectedRecordID(const std::optional<QUuid> &id)
{
    m_updatingSelection = true;
    // No id and an id not in the model both give -1, which clears the selection.
    const int row = id ? m_model->rowOf(*id) : -1;
    if (row < 0) {
        m_list->selectionModel()->clear();
    } else {
        const QModelIndex index = m_model->index(row);
        m_list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        // Keeps the reselected row visible after a list reset or a programmatic selection.
        m_list->scrollTo(index);
    }
    m_updatingSelection = false;
}

std::optional<QUuid> HistorySidebar::selectedRecordID() const
{
    // Single selection mode allows at most one selected index, so the first one is the selection.
    const QModelIndexList selected = m_list->selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return std::nullopt;
    return m_model->idAt(selected.first().row());
}

void HistorySidebar::setSearchText(const QString &text)
{
    // The comparison stops an echo of the same text from resetting the field's cursor and emitting
    // textChanged again.
    if (m_search->text() != text)
        m_search->setText(text);
}
