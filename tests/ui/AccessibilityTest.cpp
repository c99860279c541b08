/*
 * Checks two screens only through QAccessible, as a screen reader sees them. The confirm step's
 * summary texts must carry their titles in their accessible names. Each result segment must report
 * a radio button role, its tab's title, and a checked state. Its toggle or press action must
 * select and show that tab's page.
 */
#include "UiTestSupport.h"

#include "results/ReviewResultsView.h"

#include <QAccessible>
#include <QPushButton>

using namespace Qt::StringLiterals;

// What a screen reader gets: names, roles and actions through QAccessible, no pixels.
namespace {

QString accessibleName(QWidget *widget)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    // Without an accessible interface the name is an empty string, so the assertions then fail on
    // content instead of crashing.
    return face ? face->text(QAccessible::Name) : QString();
}

} // namespace

TEST_F(ScreenTest, theConfirmStepReadsEachValueWithItsTitle)
{
    choose(file(u"采购合同.txt"_s, "第一条 货款。"));
    // The position field is filled only after the document has loaded, then the wizard jumps
    // straight to the confirm step.
    ASSERT_TRUE(waitUntil([&] { return model().loadedDocument().has_value(); }));
    find<QPlainTextEdit>(u"reviewPositionField"_s)->setPlainText(u"作为买方"_s);
    wizard()->setActiveStep(SubmissionStep::confirm);

    const QString file = accessibleName(find(u"fileSummaryText"_s));
    EXPECT_TRUE(file.startsWith(u"文件名称："_s)) << file.toStdString();
    EXPECT_TRUE(file.contains(u"采购合同.txt"_s)) << file.toStdString();
    EXPECT_EQ(accessibleName(find(u"positionSummaryText"_s)), u"审核立场：作为买方"_s);
    // The additional requirements field is left untouched, so its summary shows the placeholder
    // value.
    EXPECT_EQ(accessibleName(find(u"additionalSummaryText"_s)), u"额外要求：未补充"_s);
}

TEST_F(ScreenTest, aResultSegmentIsARadioButtonWhoseActionsSwitchThePage)
{
    model().displayHistoryRecord(finishedReview(760000000));
    ReviewResultsView *results = view->workspace()->resultsView();
    // Overview is selected first so both the summary and legal segments start unchecked.
    results->setSelectedTab(ResultTab::overview);

    for (ResultTab tab : {ResultTab::summary, ResultTab::legal}) {
        QWidget *segment = find(u"resultTab_%1"_s.arg(int(tab)));
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(segment);
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->role(), QAccessible::RadioButton);
        EXPECT_EQ(face->text(QAccessible::Name), ResultTabs::title(tab));
        EXPECT_FALSE(face->state().checked);
        QAccessibleActionInterface *actions = face->actionInterface();
        ASSERT_NE(actions, nullptr);
        // Summary is switched by toggle and legal by press, so both actions are shown to change
        // the page.
        const QString action = tab == ResultTab::summary ? QAccessibleActionInterface::toggleAction()
                                                         : QAccessibleActionInterface::pressAction();
        ASSERT_TRUE(actions->actionNames().contains(action));
        actions->doAction(action);
        EXPECT_EQ(results->selectedTab(), tab);
        EXPECT_TRUE(face->state().checked);
        ASSERT_NE(results->tabContent(tab), nullptr);
        EXPECT_TRUE(results->tabContent(tab)->isVisibleTo(results)) << "the segment's page is shown";
    }
    // Toggling the checked segment again keeps it selected, as a radio button does.
    QAccessible::queryAccessibleInterface(find(u"resultTab_%1"_s.arg(int(ResultTab::legal))))
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::toggleAction());
    // A checked radio segment stays checked when toggled, so the selection is unchanged.
    EXPECT_EQ(results->selectedTab(), ResultTab::legal);
}
