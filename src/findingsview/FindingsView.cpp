/*
 * A widget that shows a FindingsViewModel as a stack of pages: a message page, a busy page, an
 * empty page, and the main page with a table of findings, its detail and the contract text side by
 * side. The view model's signals drive the show* methods, which write its state into the widgets.
 * The combo boxes, the search field, the table and clicks in the contract write back into the
 * model through its setters. m_selecting and m_revealOnChange keep those two directions from
 * feeding each other. Column widths are refitted whenever the table's viewport or a content-sized
 * column changes size, and a language change reruns every text.
 */
#include "findingsview/FindingsView.h"

#include "core/L.h"
#include "findings/FindingTexts.h"
#include "findingsview/AmendmentDraftBar.h"
#include "findingsview/AmendmentPanel.h"
#include "findingsview/ContractTextView.h"
#include "findingsview/FindingDetailView.h"
#include "findingsview/FindingsTableModel.h"
#include "look/Icons.h"
#include "look/UiStyle.h"
#include "workflow/AmendmentsViewModel.h"
#include "workflow/FindingsViewModel.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Draws the named symbol at the given size, scaled by the parent's device pixel ratio, so `parent`
// must not be null.
QLabel *iconLabel(const QString &symbol, const QColor &colour, int size, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setPixmap(Icons::pixmap(symbol, colour, size, parent->devicePixelRatioF()));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// Starts empty; the caller fills the text later, either through m_texts or with setText.
QLabel *centredText(UiStyle::Text style, QWidget *parent, bool secondary)
{
    QLabel *label = UiStyle::label(QString(), style, parent, secondary);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

// Cells sized to their content get a little air on the right, so that the last column shown
// does not end at the table's edge.
class PaddedCells : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // ResizeToContents columns take their width from these hints, so a level cell hinted at 60 px
    // becomes a 70 px column.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return QStyledItemDelegate::sizeHint(option, index) + QSize(10, 0);
    }
};

// The filter values of the combo boxes' items: -1 for all, else the enum's value.
constexpr int everything = -1;

} // namespace

// The content page is built first because m_table and m_contract must exist before setFocusProxy
// and setContract use them. The show* calls at the end copy whatever the model already holds,
// since its signals only report later changes. The stack holds, in order: content, busy, empty,
// message.
FindingsView::FindingsView(FindingsViewModel &model, AmendmentsViewModel *amendments, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_amendments(amendments)
    , m_tableModel(new FindingsTableModel(model, amendments, this))
{
    setObjectName(u"findingsView"_s);
    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(u"findingsPages"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pages);

    m_contentPage = buildContentPage();
    m_pages->addWidget(m_contentPage);

    QLabel *busyHeadline = nullptr;
    // The busy page has no detail line, so a null detail pointer is passed and buildMessagePage
    // skips it.
    m_busyPage = buildMessagePage(u"findingsBusyPage"_s, u"hourglass"_s, &busyHeadline, nullptr);
    m_texts.text(busyHeadline, {u"正在定位原文…"_s, u"Locating quotes…"_s});
    m_pages->addWidget(m_busyPage);

    QLabel *emptyHeadline = nullptr;
    QLabel *emptyDetail = nullptr;
    m_emptyPage = buildMessagePage(u"findingsEmptyPage"_s, u"tray"_s, &emptyHeadline, &emptyDetail);
    m_texts.text(emptyHeadline,
                 {u"审核结果中没有可解析的问题表格。"_s, u"The audit answers hold no table of findings."_s});
    m_texts.text(emptyDetail,
                 {u"基础审核、业务条款和法律条款的结果仍可在各自的标签页中阅读。"_s,
                  u"The Foundation Review, Business Terms and Legal Terms tabs still show the answers."_s});
    m_pages->addWidget(m_emptyPage);

    // These two labels are kept as members because showState rewrites them for each state instead
    // of binding fixed texts.
    m_messagePage = buildMessagePage(u"findingsMessagePage"_s, u"info.circle"_s, &m_messageHeadline, &m_messageDetail);
    m_pages->addWidget(m_messagePage);

    connect(&m_model, &FindingsViewModel::stateChanged, this, &FindingsView::showState);
    connect(&m_model, &FindingsViewModel::rowsChanged, this, &FindingsView::showRows);
    connect(&m_model, &FindingsViewModel::filtersChanged, this, &FindingsView::showFilters);
    // The lambda passes m_revealOnChange, which is false only while a click in the contract sets
    // the row, so the contract does not scroll away from that click.
    connect(&m_model, &FindingsViewModel::currentRowChanged, this, [this] { showCurrent(m_revealOnChange); });
    // Focus given to the view lands on the table, so Up and Down move through the findings at
    // once.
    setFocusProxy(m_table);

    m_contract->setContract(m_model.contractText());
    showFilters();
    showRows();
    showState();
}

// The headline is always created and returned through `headline`; a detail line is only created
// when `detail` is non-null. The page has no parent until the caller adds it to m_pages.
QWidget *FindingsView::buildMessagePage(const QString &name, const QString &symbol, QLabel **headline, QLabel **detail)
{
    auto *page = new QWidget;
    page->setObjectName(name);
    auto *outer = new QVBoxLayout(page);
    // The stretches above and below the row centre the column vertically.
    outer->addStretch(1);
    // A column of readable width in the middle; the labels fill it, so their wrapped lines get
    // the height they need.
    auto *row = new QHBoxLayout;
    auto *column = new QWidget(page);
    // With stretch factors 1, 100 and 1 the column takes almost the whole width, up to 520 px, and
    // the two small stretches centre it.
    column->setMaximumWidth(520);
    column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *lines = new QVBoxLayout(column);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(12);
    lines->addWidget(iconLabel(symbol, UiStyle::secondary(palette()), 40, column));
    *headline = centredText(UiStyle::Text::headline, column, false);
    (*headline)->setObjectName(name + u"Headline"_s);
    lines->addWidget(*headline);
    if (detail) {
        *detail = centredText(UiStyle::Text::callout, column, true);
        (*detail)->setObjectName(name + u"Detail"_s);
        lines->addWidget(*detail);
    }
    row->addStretch(1);
    row->addWidget(column, 100);
    row->addStretch(1);
    outer->addLayout(row);
    outer->addStretch(1);
    return page;
}

// Creates and stores every widget of the main page; it must run before any show* method, since
// those use m_table, m_header, m_contract and the other members without checking them.
QWidget *FindingsView::buildContentPage()
{
    auto *page = new QWidget;
    page->setObjectName(u"findingsContentPage"_s);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    m_header = UiStyle::label(QString(), UiStyle::Text::headline, page);
    m_header->setObjectName(u"findingsHeader"_s);
    // The bound lambda is run again on each retranslate, so the tooltip follows the language.
    m_texts.bind(m_header, [this] {
        m_header->setToolTip(
            L::text(u"“已定位”只计原文与合同一字不差的问题；近似匹配另行计数，并在合同中标出最接近的段落。"_s,
                    u"“Located” counts only quotes that match the contract word for word; approximate "
                    "matches are counted apart, with the closest passage marked in the contract."_s));
    });
    // The counts, and at their right the drafting of amendments for the findings listed.
    auto *headerRow = new QHBoxLayout;
    headerRow->addWidget(m_header, 1);
    // The draft bar exists only with an amendments model; showSelection returns early when it is
    // null.
    if (m_amendments) {
        m_draftBar = new AmendmentDraftBar(*m_amendments, m_model, page);
        headerRow->addWidget(m_draftBar, 1);
    }
    column->addLayout(headerRow);

    auto *filters = new QHBoxLayout;
    filters->setSpacing(8);
    m_levelFilter = new QComboBox(page);
    m_levelFilter->setObjectName(u"findingsLevelFilter"_s);
    m_stageFilter = new QComboBox(page);
    m_stageFilter->setObjectName(u"findingsStageFilter"_s);
    // Runs before the currentIndexChanged connections below, so filling the combos cannot push
    // filters into the model.
    fillFilterItems();
    m_search = new QLineEdit(page);
    m_search->setObjectName(u"findingsSearchField"_s);
    m_search->setClearButtonEnabled(true);
    m_search->addAction(Icons::icon(u"magnifyingglass"_s, QPalette::PlaceholderText), QLineEdit::LeadingPosition);
    m_texts.bind(m_search, [this] {
        m_search->setPlaceholderText(
            L::text(u"搜索问题类型、原文、原因或建议"_s, u"Search type, quote, reason or suggestion"_s));
        m_search->setAccessibleName(L::text(u"搜索问题"_s, u"Search findings"_s));
        m_search->setToolTip(m_search->placeholderText());
    });
    filters->addWidget(m_levelFilter);
    filters->addWidget(m_stageFilter);
    filters->addWidget(m_search, 1);
    column->addLayout(filters);

    // An item's data is either `everything` or an enum value as int. -1 turns into nullopt,
    // meaning no filter; the data int(RiskLevel::high) turns into a filter on high.
    connect(m_levelFilter, &QComboBox::currentIndexChanged, this, [this] {
        const int value = m_levelFilter->currentData().toInt();
        m_model.setLevelFilter(value == everything ? std::nullopt : std::optional(RiskLevel(value)));
        labelFilters();
    });
    connect(m_stageFilter, &QComboBox::currentIndexChanged, this, [this] {
        const int value = m_stageFilter->currentData().toInt();
        m_model.setStageFilter(value == everything ? std::nullopt : std::optional(AuditStage(value)));
        labelFilters();
    });
    // Every keystroke goes straight to the model. showFilters writes the text back only when it
    // differs, so the cursor is left in place.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) { m_model.setSearchText(text); });

    auto *splitter = new QSplitter(Qt::Horizontal, page);
    splitter->setObjectName(u"findingsSplitter"_s);
    splitter->setChildrenCollapsible(false);

    auto *listSide = new QSplitter(Qt::Vertical, splitter);
    listSide->setObjectName(u"findingsListSplitter"_s);
    listSide->setChildrenCollapsible(false);
    auto *tableHolder = new QWidget(listSide);
    auto *tableColumn = new QVBoxLayout(tableHolder);
    tableColumn->setContentsMargins(0, 0, 0, 0);
    tableColumn->setSpacing(6);
    m_noMatch = UiStyle::label(QString(), UiStyle::Text::callout, tableHolder, true);
    m_noMatch->setObjectName(u"findingsNoMatch"_s);
    m_texts.text(m_noMatch, {u"没有符合筛选条件的问题。"_s, u"No findings match the filters."_s});
    tableColumn->addWidget(m_noMatch);

    m_table = new QTableView(tableHolder);
    m_table->setObjectName(u"findingsTable"_s);
    m_table->setModel(m_tableModel);
    // The delegate is parented to the table and is deleted with it.
    m_table->setItemDelegate(new PaddedCells(m_table));
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Several rows may be selected (Ctrl or Shift), to draft amendments for just those; the detail
    // shows the current one.
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setTabKeyNavigation(false);
    m_table->setWordWrap(false);
    m_table->setTextElideMode(Qt::ElideRight);
    m_table->setShowGrid(false);
    m_table->setAlternatingRowColors(true);
    m_table->setIconSize(QSize(14, 14));
    m_table->verticalHeader()->hide();
    // Rows are one line of text tall plus 12 px.
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 12);
    m_table->horizontalHeader()->setHighlightSections(false);
    m_table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Level, audit and status are short words: as wide as they are in the language shown. The
    // long texts share the rest (see fitColumns), so the table never scrolls sideways; the detail
    // pane below has them in full.
    QHeaderView *columns = m_table->horizontalHeader();
    columns->setStretchLastSection(false);
    // Only these four columns size themselves. Type, quote, reason and suggestion get their widths
    // from fitColumns.
    for (int column : {FindingsTableModel::levelColumn, FindingsTableModel::stageColumn,
                       FindingsTableModel::statusColumn, FindingsTableModel::amendmentColumn})
        columns->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    m_table->setColumnHidden(FindingsTableModel::amendmentColumn, !m_amendments);
    // fitColumns makes the visible columns add up to the viewport's width, so no sideways
    // scrolling is needed.
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // eventFilter watches this viewport's Resize events and calls fitColumns on each one.
    m_table->viewport()->installEventFilter(this);
    // A content-sized column changing width, for instance after new rows or a retranslation,
    // changes the space left, so the long columns are refitted.
    connect(columns, &QHeaderView::sectionResized, this, [this](int column) {
        if (column == FindingsTableModel::levelColumn || column == FindingsTableModel::stageColumn ||
            column == FindingsTableModel::statusColumn || column == FindingsTableModel::amendmentColumn)
            fitColumns();
    });
    m_texts.bind(m_table, [this] { m_table->setAccessibleName(L::text(u"问题列表"_s, u"Findings"_s)); });
    tableColumn->addWidget(m_table, 1);

    connect(m_table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                // While selectInTable sets the table from the model, this handler must not set the
                // model back.
                if (m_selecting)
                    return;
                // The table has its row (and whatever else is selected with it) already.
                m_selecting = true;
                // findingAt turns the table row into the view model's row. An invalid current
                // index has row -1, and findingAt returns -1 for no row. Because m_selecting is
                // true during this call, showCurrent leaves the table's extended selection alone.
                m_model.setCurrentRow(m_tableModel->findingAt(current.row()));
                m_selecting = false;
            });
    // activated comes from Enter (and from the platform's activation click) and scrolls the
    // contract to the current finding's best span.
    connect(m_table, &QTableView::activated, this, [this] { revealCurrent(); });
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this, &FindingsView::showSelection);
    // After a reset of the table model, the drafting selection is computed again from what the
    // table still has selected.
    connect(m_tableModel, &QAbstractItemModel::modelReset, this, &FindingsView::showSelection);

    auto *detailScroll = new QScrollArea(listSide);
    detailScroll->setObjectName(u"findingDetailScroll"_s);
    // A resizable widget makes the detail column follow the scroll area's width, so its texts wrap
    // instead of scrolling sideways.
    detailScroll->setWidgetResizable(true);
    detailScroll->setFrameShape(QFrame::StyledPanel);
    m_texts.bind(detailScroll,
                 [detailScroll] { detailScroll->setAccessibleName(L::text(u"问题详情"_s, u"Finding details"_s)); });
    // The finding in full, and under it its amendment (when the window keeps amendments).
    auto *detailColumn = new QWidget;
    auto *detailLayout = new QVBoxLayout(detailColumn);
    detailLayout->setContentsMargins(0, 0, 0, 0);
    detailLayout->setSpacing(0);
    m_detail = new FindingDetailView(detailColumn);
    detailLayout->addWidget(m_detail);
    if (m_amendments) {
        m_amendmentPanel = new AmendmentPanel(*m_amendments, detailColumn);
        detailLayout->addWidget(m_amendmentPanel);
    }
    // The stretch keeps the detail and the amendment panel at the top when they are shorter than
    // the pane.
    detailLayout->addStretch(1);
    detailScroll->setWidget(detailColumn);
    listSide->addWidget(tableHolder);
    listSide->addWidget(detailScroll);
    // The table gets three parts of the height, the detail two.
    listSide->setStretchFactor(0, 3);
    listSide->setStretchFactor(1, 2);

    auto *textSide = new QWidget(splitter);
    auto *textColumn = new QVBoxLayout(textSide);
    textColumn->setContentsMargins(0, 0, 0, 0);
    textColumn->setSpacing(6);
    // The notice row above the contract holds an icon and a line of text; showMessage hides it
    // whenever it has nothing to say.
    m_contractNotice = new QWidget(textSide);
    m_contractNotice->setObjectName(u"contractNotice"_s);
    auto *notice = new QHBoxLayout(m_contractNotice);
    notice->setContentsMargins(2, 0, 2, 0);
    notice->setSpacing(6);
    m_contractNoticeIcon = new QLabel(m_contractNotice);
    m_contractNoticeText = UiStyle::label(QString(), UiStyle::Text::callout, m_contractNotice);
    m_contractNoticeText->setObjectName(u"contractMessage"_s);
    m_contractNoticeText->setWordWrap(true);
    notice->addWidget(m_contractNoticeIcon, 0, Qt::AlignTop);
    notice->addWidget(m_contractNoticeText, 1);
    textColumn->addWidget(m_contractNotice);
    m_contract = new ContractTextView(textSide);
    m_contract->setObjectName(u"contractTextView"_s);
    m_texts.bind(m_contract, [this] { m_contract->setAccessibleName(L::text(u"合同原文"_s, u"Contract text"_s)); });
    textColumn->addWidget(m_contract, 1);
    // `position` is a character offset in the contract. The model returns -1 when no finding is
    // marked there, and such clicks are ignored.
    connect(m_contract, &ContractTextView::clicked, this, [this](qsizetype position) {
        const int row = m_model.rowAtContractPosition(position);
        if (row < 0)
            return;
        // The text stays where the user clicked; only the list follows.
        m_revealOnChange = false;
        m_model.setCurrentRow(row);
        m_revealOnChange = true;
    });

    splitter->addWidget(listSide);
    splitter->addWidget(textSide);
    // The list side gets 11 parts of the width, the contract 9.
    splitter->setStretchFactor(0, 11);
    splitter->setStretchFactor(1, 9);
    column->addWidget(splitter, 1);
    return page;
}

// Rebuilds both item lists in the current language. Item order never changes, so restoring the old
// index keeps the same filter. Signals are blocked so that clearing the combos does not reset the
// model's filters. On the first call both combos are empty and report index -1, so qMax selects
// item 0, the "all" item.
void FindingsView::fillFilterItems()
{
    const QSignalBlocker levelBlock(m_levelFilter);
    const QSignalBlocker stageBlock(m_stageFilter);
    const int level = m_levelFilter->currentIndex();
    const int stage = m_stageFilter->currentIndex();
    m_levelFilter->clear();
    m_levelFilter->addItem(L::text(u"全部等级"_s, u"All levels"_s), everything);
    for (RiskLevel value : {RiskLevel::high, RiskLevel::medium, RiskLevel::low, RiskLevel::unknown}) {
        const QString word = FindingTexts::level(value);
        // The unknown level is shown as its bare word; the others read like "High risk".
        m_levelFilter->addItem(value == RiskLevel::unknown ? word : L::text(u"%1风险"_s, u"%1 risk"_s).arg(word),
                               int(value));
    }
    m_stageFilter->clear();
    m_stageFilter->addItem(L::text(u"全部审核"_s, u"All audits"_s), everything);
    for (AuditStage value : {AuditStage::foundation, AuditStage::business, AuditStage::legal})
        m_stageFilter->addItem(FindingTexts::stage(value), int(value));
    m_levelFilter->setCurrentIndex(qMax(level, 0));
    m_stageFilter->setCurrentIndex(qMax(stage, 0));
    labelFilters();
}

// The accessible name and tooltip carry the chosen item, as in "Risk level: High risk", so screen
// readers hear the filter's current value.
void FindingsView::labelFilters()
{
    const QString level = L::text(u"风险等级：%1"_s, u"Risk level: %1"_s).arg(m_levelFilter->currentText());
    m_levelFilter->setAccessibleName(level);
    m_levelFilter->setToolTip(level);
    const QString stage = L::text(u"审核：%1"_s, u"Audit: %1"_s).arg(m_stageFilter->currentText());
    m_stageFilter->setAccessibleName(stage);
    m_stageFilter->setToolTip(stage);
}

// Copies the model's filters into the widgets. The blockers keep those writes from being sent back
// to the model as user changes.
void FindingsView::showFilters()
{
    const QSignalBlocker levelBlock(m_levelFilter);
    const QSignalBlocker stageBlock(m_stageFilter);
    const QSignalBlocker searchBlock(m_search);
    const auto &level = m_model.levelFilter();
    // findData looks the item up by the enum value stored with it, or by `everything` when the
    // model has no filter.
    m_levelFilter->setCurrentIndex(m_levelFilter->findData(level ? int(*level) : everything));
    const auto &stage = m_model.stageFilter();
    m_stageFilter->setCurrentIndex(m_stageFilter->findData(stage ? int(*stage) : everything));
    // Setting the text only when it differs leaves the cursor and the undo history alone when the
    // change came from this field.
    if (m_search->text() != m_model.searchText())
        m_search->setText(m_model.searchText());
    labelFilters();
}

// Picks the page for the model's state. `none` and `failed` share the message page with different
// headlines; `failed` shows the model's failure text as the detail line.
void FindingsView::showState()
{
    switch (m_model.state()) {
    case FindingsViewModel::State::none:
        m_messageHeadline->setText(
            L::text(u"审核完成后，这里会列出各项问题。"_s, u"The findings appear here once a review is finished."_s));
        m_messageDetail->clear();
        m_pages->setCurrentWidget(m_messagePage);
        break;
    case FindingsViewModel::State::locating:
        m_pages->setCurrentWidget(m_busyPage);
        break;
    case FindingsViewModel::State::failed:
        m_messageHeadline->setText(L::text(u"无法定位原文"_s, u"The quotes could not be located"_s));
        m_messageDetail->setText(m_model.failure());
        m_pages->setCurrentWidget(m_messagePage);
        break;
    case FindingsViewModel::State::ready:
        m_contract->setContract(m_model.contractText());
        // The empty page is shown only when there are no rows at all. Rows that are all filtered
        // out keep the content page, where m_noMatch says so.
        m_pages->setCurrentWidget(m_model.rows().isEmpty() ? m_emptyPage : m_contentPage);
        // The marks are set again because setContract has just replaced the text.
        showMarks();
        break;
    }
}

void FindingsView::showRows()
{
    // The no-match line shows only when the filters hide every row while rows exist.
    m_noMatch->setVisible(m_model.visibleRows().isEmpty() && !m_model.rows().isEmpty());
    showHeader();
    // New rows may hide or move the current finding, so the selection and the detail are synced
    // again, without scrolling the contract.
    showCurrent(false);
}

void FindingsView::showHeader()
{
    // The accessible name repeats the header text, so screen readers read the counts.
    m_header->setText(FindingTexts::header(m_model.counts(), m_model.hasContract(), int(m_model.visibleRows().size())));
    m_header->setAccessibleName(m_header->text());
}

// `row` is the view model's row. tableRowOf returns -1 when that row is filtered out or there is
// none, and then the selection is cleared. ClearAndSelect replaces any multi-row selection with
// this one row. m_selecting makes the table's currentRowChanged handler ignore the change.
void FindingsView::selectInTable(int row)
{
    const int tableRow = m_tableModel->tableRowOf(row);
    m_selecting = true;
    if (tableRow < 0) {
        m_table->selectionModel()->clear();
    } else {
        const QModelIndex index = m_tableModel->index(tableRow, 0);
        m_table->selectionModel()->setCurrentIndex(index,
                                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        m_table->scrollTo(index);
    }
    m_selecting = false;
}

// selectedRows lists rows in the order they were selected, so the view model rows are sorted:
// picking table rows that map to 7, 2 and 5 gives the bar [2, 5, 7]. Rows with no finding (-1) are
// dropped.
void FindingsView::showSelection()
{
    if (!m_draftBar)
        return;
    QList<int> rows;
    for (const QModelIndex &index : m_table->selectionModel()->selectedRows()) {
        const int row = m_tableModel->findingAt(index.row());
        if (row >= 0)
            rows.append(row);
    }
    std::sort(rows.begin(), rows.end());
    m_draftBar->setSelection(rows);
}

void FindingsView::showCurrent(bool reveal)
{
    // When m_selecting is set, the change came from the table, which already shows it.
    if (!m_selecting)
        selectInTable(m_model.currentRow());
    m_detail->showFinding(m_model.currentFinding(), m_model.hasContract());
    if (m_amendmentPanel)
        m_amendmentPanel->showFinding(m_model.currentFinding(), m_model.contractText());
    showMessage();
    // Marks carry whether they belong to the current row, so they are redrawn on every change of
    // the current finding.
    showMarks();
    if (reveal)
        revealCurrent();
}

// The checks go in order: no contract text, then a finding without quotes, then a quote not found,
// then an approximate one. An exact quote, or no current finding while a contract exists, leaves
// the text empty and hides the notice. The icon is one text line tall.
void FindingsView::showMessage()
{
    QString text;
    QString symbol = u"info.circle"_s;
    QColor colour = UiStyle::secondary(palette());
    const FindingRow *current = m_model.currentFinding();
    if (!m_model.hasContract()) {
        text = L::text(u"此审阅没有保存合同原文，无法在合同中定位引文。"_s,
                       u"This review did not keep the contract text, so its quotes cannot be found in it."_s);
    } else if (current && current->finding.quotes.isEmpty()) {
        text = L::text(u"这项问题没有引用合同原文。"_s, u"This finding quotes no contract text."_s);
    } else if (current && current->location.status == QuoteStatus::notFound) {
        text = L::text(u"合同中未找到这段原文。"_s, u"This quote was not found in the contract."_s);
        symbol = u"exclamationmark.octagon.fill"_s;
        colour = UiStyle::red();
    } else if (current && current->location.status == QuoteStatus::approximate) {
        text = L::text(u"这段原文与合同略有出入，已标出最接近的段落。"_s,
                       u"This quote differs slightly from the contract; the closest passage is marked."_s);
        symbol = u"exclamationmark.triangle.fill"_s;
        colour = UiStyle::orange();
    }
    m_contractNotice->setVisible(!text.isEmpty());
    m_contractNoticeText->setText(text);
    m_contractNoticeText->setAccessibleName(text);
    const int size = m_contractNoticeText->fontMetrics().height();
    m_contractNoticeIcon->setPixmap(Icons::pixmap(symbol, colour, size, devicePixelRatioF()));
}

// Each span of each visible row becomes one mark, carrying its finding's level, whether it is
// approximate, and whether it is the current row. Rows hidden by the filters get no marks.
void FindingsView::showMarks()
{
    QList<ContractTextView::Mark> marks;
    for (int row : m_model.visibleRows()) {
        const FindingRow &shown = m_model.rows()[row];
        for (const QuoteLocation &span : shown.spans()) {
            marks.append({span.start, span.length, shown.finding.level, span.status == QuoteStatus::approximate,
                          row == m_model.currentRow()});
        }
    }
    m_contract->setMarks(marks);
}

// Does nothing without a current finding, or when bestSpan has no span for it.
void FindingsView::revealCurrent()
{
    const FindingRow *current = m_model.currentFinding();
    if (!current)
        return;
    if (const std::optional<QuoteLocation> span = current->bestSpan())
        m_contract->reveal(span->start);
}

void FindingsView::fitColumns()
{
    // The quote is what the screen is about: it gets the largest share. Where the three long
    // texts would each be cut to a few words, reason and suggestion step aside: the detail pane
    // under the table shows them in full, and widening the list brings the columns back.
    const QHeaderView *columns = m_table->horizontalHeader();
    // Widths are worked out in units of the width of "M". For example, with em 10, a 1000 px
    // viewport and 300 px of fixed columns, rest is 700. The type column gets clamp(175, min(hint,
    // 100), 100) = 100, which leaves 600. That is at least 420, so the columns are roomy: quote
    // 240, reason 180, suggestion 180. With only 400 left, reason and suggestion are hidden and
    // the quote takes all 400.
    const int em = m_table->fontMetrics().horizontalAdvance(u"M"_s);
    int rest = m_table->viewport()->width();
    for (int column : {FindingsTableModel::levelColumn, FindingsTableModel::stageColumn,
                       FindingsTableModel::statusColumn, FindingsTableModel::amendmentColumn}) {
        if (!m_table->isColumnHidden(column))
            rest -= columns->sectionSize(column);
    }
    const int typeHeader = columns->sectionSizeHint(FindingsTableModel::typeColumn);
    // qMin keeps the lower bound no greater than the upper one, as std::clamp requires; a header
    // narrower than 10 em may shrink the column down to its own hint.
    const int type = std::clamp(rest / 4, qMin(typeHeader, 10 * em), 10 * em);
    rest -= type;
    const bool roomy = rest >= 3 * 14 * em;
    m_table->setColumnHidden(FindingsTableModel::reasonColumn, !roomy);
    m_table->setColumnHidden(FindingsTableModel::suggestionColumn, !roomy);
    m_table->setColumnWidth(FindingsTableModel::typeColumn, type);
    // The suggestion column gets whatever the 40 % and 30 % shares leave, so rounding leaves no
    // gap at the right edge.
    const int quote = roomy ? rest * 40 / 100 : rest;
    const int reason = roomy ? rest * 30 / 100 : 0;
    // The quote column is never narrower than 4 em, even when that makes the columns wider than
    // the viewport.
    m_table->setColumnWidth(FindingsTableModel::quoteColumn, qMax(quote, 4 * em));
    if (roomy) {
        m_table->setColumnWidth(FindingsTableModel::reasonColumn, reason);
        m_table->setColumnWidth(FindingsTableModel::suggestionColumn, rest - quote - reason);
    }
}

bool FindingsView::eventFilter(QObject *watched, QEvent *event)
{
    // Only resizes of the table's viewport refit the columns; every event is then passed on
    // unchanged.
    if (watched == m_table->viewport() && event->type() == QEvent::Resize)
        fitColumns();
    return QWidget::eventFilter(watched, event);
}

void FindingsView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The base class handles the event first. Then every text is redone: bound texts, filter items
    // and their labels, the table model's cells, the header, the detail and the notice, and the
    // page for the current state. showState also sets the contract and its marks again.
    if (event->type() == QEvent::LanguageChange) {
        m_texts.retranslate();
        fillFilterItems();
        m_tableModel->retranslate();
        showHeader();
        showCurrent(false);
        showState();
    }
}
