#include "settings/SettingsCommand.h"
#include "SettingsTestSupport.h"
#include "settings/SettingsViewModel.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace engine_test;

namespace {

class SettingsCommandTest : public SettingsFixture
{
protected:
    SettingsCommandTest()
    {
        window.resize(800, 600);
        command = new SettingsCommand(state.get(), &window);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    ~SettingsCommandTest() override
    {
        // The sheet goes with the window, before the state.
        delete command;
    }

    QMainWindow window;
    SettingsCommand *command = nullptr;
};

} // namespace

TEST_F(SettingsCommandTest, theMenuEntryAndTheFlagOpenTheSheetAndClosingLowersTheFlag)
{
    QAction *action = window.findChild<QAction *>(u"settingsAction"_s);
    ASSERT_TRUE(action);
    EXPECT_EQ(action->text(), u"设置"_s);
    EXPECT_TRUE(action->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Comma)));
    EXPECT_TRUE(window.menuBar()->actions().contains(command->menu()->menuAction()));

    action->trigger();
    EXPECT_TRUE(state->isShowingSettings());
    ASSERT_TRUE(command->sheet());
    EXPECT_TRUE(QTest::qWaitForWindowExposed(command->sheet()));
    EXPECT_EQ(command->sheet()->parentWidget(), &window);
    // Asking again while it is open shows the same sheet.
    QPointer<SettingsSheetView> first = command->sheet();
    action->trigger();
    EXPECT_EQ(command->sheet(), first);

    QTest::keyClick(command->sheet(), Qt::Key_Escape);
    EXPECT_FALSE(state->isShowingSettings());
    EXPECT_TRUE(QTest::qWaitFor([&] { return first.isNull(); }, waitLimitMs));

    // Any screen may ask for the sheet through the flag.
    state->setIsShowingSettings(true);
    ASSERT_TRUE(command->sheet());
    EXPECT_TRUE(QTest::qWaitForWindowExposed(command->sheet()));
    state->setIsShowingSettings(false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return command->sheet() == nullptr; }, waitLimitMs));
}

TEST_F(SettingsCommandTest, savingAnotherLanguageRedrawsTheMenuAndTheNextSheet)
{
    state->setIsShowingSettings(true);
    SettingsSheetView *sheet = command->sheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->windowTitle(), u"设置"_s);
    sheet->viewModel()->setLanguage(AppLanguage::english);
    QTest::mouseClick(sheet->findChild<QPushButton *>(u"saveButton"_s), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state->isShowingSettings(); }, waitLimitMs));

    EXPECT_EQ(L::current, AppLanguage::english);
    EXPECT_EQ(command->settingsAction()->text(), u"Settings"_s);
    EXPECT_EQ(command->quitAction()->text(), u"Quit"_s);
    state->setIsShowingSettings(true);
    ASSERT_TRUE(command->sheet());
    EXPECT_EQ(command->sheet()->windowTitle(), u"Settings"_s);
    EXPECT_EQ(command->sheet()->findChild<QPushButton *>(u"saveButton"_s)->text(), u"Save"_s);
}
