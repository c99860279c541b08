/*
 * Checks three things about WindowState. It must survive a round trip through an INI-format
 * QSettings file in a temporary directory. Saving the default state must remove earlier values.
 * Splitter sizes or a result tab that do not read back as valid must be left out on load.
 */
#include "ui/WindowState.h"

#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class WindowStateFile : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    // The file lives in the fixture's fresh temporary directory, so each test starts with no saved
    // keys.
    QSettings settings{dir.filePath(u"WindowState.ini"_s), QSettings::IniFormat};
};

} // namespace

TEST_F(WindowStateFile, whatIsSavedIsLoadedAgainAndNothingSavedLoadsTheDefaults)
{
    EXPECT_EQ(WindowState::load(settings), WindowState());

    WindowState state;
    state.geometry = QByteArray("\x01\xd9\xd0\xcb geometry", 14);
    state.splitterSizes = {280, 920};
    state.resultTab = ResultTab::legal;
    state.exportFolder = u"/home/用户/合同 导出"_s;
    state.save(settings);
    // sync writes the values to the file, so a second QSettings over the same path reads them from
    // disk rather than from this object's cache.
    settings.sync();
    QSettings reread(settings.fileName(), QSettings::IniFormat);
    EXPECT_EQ(WindowState::load(reread), state);

    // Saving the defaults forgets what was there.
    WindowState().save(settings);
    EXPECT_EQ(WindowState::load(settings), WindowState());
}

TEST_F(WindowStateFile, valuesThatDoNotReadBackAreLeftOut)
{
    struct Case {
        const char *name;
        QVariant sizes;
        QVariant tab;
    };
    // Each case writes bad sizes and a bad tab together, and the loop expects both to load as
    // absent.
    const QList<Case> cases{
        {"one column", QVariantList{300}, 99},
        {"a hidden column", QVariantList{0, 900}, -1},
        {"three columns", QVariantList{100, 200, 300}, u"legal"_s},
        {"not numbers", QVariantList{u"wide"_s, u"narrow"_s}, QVariant()},
        {"absurd width", QVariantList{300, 10000000}, 7}, // one past the last segment
    };
    for (const Case &c : cases) {
        settings.setValue(u"window/splitterSizes"_s, c.sizes);
        settings.setValue(u"window/resultTab"_s, c.tab);
        const WindowState loaded = WindowState::load(settings);
        EXPECT_TRUE(loaded.splitterSizes.isEmpty()) << c.name;
        EXPECT_FALSE(loaded.resultTab.has_value()) << c.name;
    }
}
