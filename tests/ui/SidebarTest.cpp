/*
 * Drives the history sidebar through the built screen. The SidebarTest fixture starts the app
 * state with four sample records, waits until the history controller holds all of them, and only
 * then builds the view, so every test sees a full list. Tests type into the search field, select
 * rows, trigger the row menu and the New Review button, then compare the sidebar model's titles
 * and selection with the shell's selected record. Other tests cover the date pattern, the
 * first-launch empty state, ten thousand entries with long and right-to-left titles, and
 * relabelling after a language change.
 */
#include "UiTestSupport.h"

#include "support/SampleRecords.h"
#include "ui/HistoryListModel.h"
#include "ui/HistorySidebar.h"
#include "ui/MainView.h"

#include <QAction>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace {

class SidebarTest : public ScreenTest
{
public:
    void SetUp() override
    {
        WorkflowTest::SetUp();
        state = start(records);
        // Building before the load finishes would show a partial or empty list, so the wait comes
        // between start and build.
        ASSERT_TRUE(waitUntil([&] { return state->historyController().records().size() == records.size(); }));
        build();
    }

    HistorySidebar *sidebar() const { return view->sidebar(); }
    // Reads the sidebar's model, not the controller, so the titles are what the current search
    // lets through, in shown order.
    QStringList shownTitles() const
    {
        QStringList titles;
        for (const HistoryRecord &record : sidebar()->model()->records())
            titles.append(record.title);
        return titles;
    }
    void search(const QString &text) { sidebar()->searchField()->setText(text); }

    // Mixed case in the first two titles checks that the search ignores case; a Chinese title and
    // one with no space give the space search one match. Only the first record is completed, which
    // the draft badge test relies on.
    QList<HistoryRecord> records{completedRecord(u"lease"_s, 500), draftRecord(u"LEASE contract"_s, 400),
                                 draftRecord(u"采购合同"_s, 300), draftRecord(u"nospace"_s, 200)};
};

} // namespace

TEST_F(SidebarTest, filterEmptyStatesAndSelection)
{
    // The newest entry is selected and shown at once.
    EXPECT_EQ(shownTitles(), (QStringList{u"lease"_s, u"LEASE contract"_s, u"采购合同"_s, u"nospace"_s}));
    ASSERT_TRUE(view->shell().selectedRecordID().has_value());
    EXPECT_EQ(sidebar()->selectedRecordID(), view->shell().selectedRecordID());

    search(u"Lease"_s);
    EXPECT_EQ(shownTitles(), (QStringList{u"lease"_s, u"LEASE contract"_s}));
    // " " is found only in "LEASE contract"; "采购合同" and "nospace" have no space, and "lease" has
    // none either.
    search(u" "_s);
    EXPECT_EQ(shownTitles(), (QStringList{u"LEASE contract"_s}));

    search(u"无此合同"_s);
    EXPECT_TRUE(visible(u"historyEmptyState"_s));
    EXPECT_EQ(text(u"historyEmptyTitle"_s), u"未找到匹配的记录"_s);
    EXPECT_EQ(text(u"historyEmptyLine"_s), u"换个关键词再试试。"_s);

    // Clearing the search shows every entry again and keeps the selection.
    const auto selected = view->shell().selectedRecordID();
    // An empty search shows all four rows again.
    search(QString());
    EXPECT_EQ(shownTitles().size(), 4);
    EXPECT_EQ(view->shell().selectedRecordID(), selected);
    EXPECT_EQ(sidebar()->selectedRecordID(), selected);

    // Clicking a row selects it in the shell.
    sidebar()->listView()->setCurrentIndex(sidebar()->model()->index(2));
    // With the filter cleared, the model's rows follow the order of records, so row 2 is
    // records[2].
    EXPECT_EQ(view->shell().selectedRecordID(), records[2].id);
}

TEST_F(SidebarTest, rowsShowBadgeAndTimeAndTheMenuDeletes)
{
    HistoryListModel *model = sidebar()->model();
    const QModelIndex completed = model->index(0);
    const QModelIndex draft = model->index(1);
    EXPECT_FALSE(completed.data(HistoryListModel::IsDraftRole).toBool());
    EXPECT_TRUE(draft.data(HistoryListModel::IsDraftRole).toBool());
    // The draft row has a line more than the completed one.
    QStyleOptionViewItem option;
    // Height 0 leaves the delegate to work the row height out from its content at a 240-pixel
    // width.
    option.rect = QRect(0, 0, 240, 0);
    auto *delegate = sidebar()->listView()->itemDelegate();
    EXPECT_GT(delegate->sizeHint(option, draft).height(), delegate->sizeHint(option, completed).height());

    QMenu *menu = sidebar()->makeContextMenu(records[1].id);
    QAction *remove = menu->findChild<QAction *>(u"deleteRecordAction"_s);
    ASSERT_NE(remove, nullptr);
    EXPECT_EQ(remove->text(), u"删除记录"_s);
    remove->trigger();
    // The menu is not deleted by trigger, so the test frees it; removal reaches the controller
    // later, hence the wait.
    delete menu;
    ASSERT_TRUE(waitUntil([&] { return state->historyController().records().size() == 3; }));
    EXPECT_EQ(shownTitles(), (QStringList{u"lease"_s, u"采购合同"_s, u"nospace"_s}));

    // New Review adds a draft at the top and selects it.
    find<QPushButton>(u"newReviewButton"_s)->click();
    ASSERT_TRUE(waitUntil([&] { return state->historyController().records().size() == 4; }));
    EXPECT_EQ(shownTitles().first(), u"新的审阅"_s);
    const QUuid newDraft = state->historyController().records().first().id;
    ASSERT_TRUE(waitUntil([&] { return view->shell().selectedRecordID() == newDraft; }));
    EXPECT_EQ(sidebar()->selectedRecordID(), newDraft);
}

TEST(HistoryRowText, updatedAtUsesTheFixedPatternInBothLanguages)
{
    // The time is built in the system zone, so the expected text is the same wall clock on any
    // machine.
    const QDateTime local(QDate(2025, 3, 3), QTime(9, 5), QTimeZone::systemTimeZone());
    const Timestamp at = Timestamp::fromDateTime(local);
    L::current = AppLanguage::english;
    EXPECT_EQ(HistoryListModel::formatUpdatedAt(at), u"2025/03/03 09:05"_s);
    L::current = AppLanguage::chinese;
    EXPECT_EQ(HistoryListModel::formatUpdatedAt(at), u"2025/03/03 09:05"_s);
}

TEST_F(ScreenTest, emptyHistoryShowsTheFirstLaunchState)
{
    EXPECT_TRUE(visible(u"historyEmptyState"_s));
    EXPECT_EQ(text(u"historyEmptyTitle"_s), u"暂无历史记录"_s);
    EXPECT_EQ(text(u"historyEmptyLine"_s), u"完成一次合同审核后将在此显示。"_s);
}

TEST_F(ScreenTest, tenThousandEntriesAndLongOrRightToLeftTitlesKeepTheSidebarIntact)
{
    QList<HistoryRecord> many;
    many.reserve(10000);
    for (int i = 0; i < 10000; ++i)
        many.append(draftRecord(u"合同 %1"_s.arg(i), 10000 - i));
    // Row 3 gets a 2000-character title and row 4 a right-to-left one; both must fit without
    // widening the sidebar.
    many[3].title = QString(2000, u'长');
    many[4].title = u"عقد إيجار المكتب الرئيسي"_s;
    state = start(many);
    ASSERT_TRUE(waitUntil([&] { return state->historyController().records().size() == 10000; }));
    build();
    auto *list = view->sidebar()->listView();
    EXPECT_EQ(view->sidebar()->model()->rowCount(), 10000);
    view->sidebar()->searchField()->setText(u"合同 999"_s);
    // The search matches titles containing the text anywhere, not only whole numbers.
    EXPECT_EQ(view->sidebar()->model()->rowCount(), 11); // 999 and 9990..9999
    view->sidebar()->searchField()->clear();
    EXPECT_EQ(view->sidebar()->model()->rowCount(), 10000);
    // The sidebar keeps its width; long titles are cut off inside the row.
    const int width = view->sidebar()->width();
    // Scrolling to the long title makes the view lay that row out before the width and scroll bar
    // are checked.
    list->scrollTo(view->sidebar()->model()->index(3));
    QCoreApplication::processEvents();
    EXPECT_EQ(view->sidebar()->width(), width);
    EXPECT_EQ(list->horizontalScrollBar()->isVisible(), false);
}

TEST_F(SidebarTest, savingAnotherLanguageRelabelsTheScreensInPlaceAndKeepsTheReviewAndSelection)
{
    // Dropping the fixture's view leaves this window as the only one, so findChild cannot return a
    // widget from another screen.
    view.reset();
    MainView window(*state, *models, environment);
    window.show();
    auto *shellView = window.shellView();
    auto *titleBefore = window.findChild<QLabel *>(u"historyTitle"_s);
    ASSERT_TRUE(waitUntil([&] { return window.shell().selectedRecordID().has_value(); }));
    const auto selected = window.shell().selectedRecordID();
    // A non-default tab is chosen so the language change can be shown to keep it.
    shellView->workspace()->setSelectedTab(WorkspaceTab::submission);

    Settings english = state->settings();
    english.language = AppLanguage::english;
    state->setSettings(english);

    auto *title = window.findChild<QLabel *>(u"historyTitle"_s);
    ASSERT_NE(title, nullptr);
    // Pointer equality proves the label was relabelled in place, not replaced by a rebuilt screen.
    EXPECT_EQ(title, titleBefore) << "re-labelled, not built again";
    EXPECT_EQ(window.shellView(), shellView);
    EXPECT_EQ(title->text(), u"History"_s);
    EXPECT_EQ(window.findChild<QLineEdit *>(u"historySearchField"_s)->placeholderText(), u"Search contracts"_s);
    EXPECT_EQ(window.findChild<QPushButton *>(u"newReviewButton"_s)->text(), u"New Review"_s);
    EXPECT_EQ(window.shell().selectedRecordID(), selected);
    EXPECT_EQ(window.shellView()->sidebar()->selectedRecordID(), selected);
    EXPECT_EQ(window.shellView()->workspace()->selectedTab(), WorkspaceTab::submission);
    // Stored titles and the date pattern stay as they are.
    EXPECT_EQ(window.shellView()->sidebar()->model()->index(1).data().toString(), u"LEASE contract"_s);
}
