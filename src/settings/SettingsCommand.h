#pragma once

#include "settings/SettingsSheetView.h"

#include <QObject>
#include <QPointer>

class AppState;
class QAction;
class QMainWindow;
class QMenu;

// The window's way into the settings: puts "设置" / "Settings" (Ctrl+, and the platform's
// preferences shortcut) into the window's application menu, and shows the settings sheet over the
// window whenever the state's isShowingSettings becomes true, whoever asked for it. Closing the
// sheet sets the flag back to false. The menu follows the interface language.
class SettingsCommand : public QObject
{
    Q_OBJECT

public:
    // The window and the state must outlive the command (make the window its parent).
    SettingsCommand(AppState *state, QMainWindow *window, SettingsSheetView::Options sheetOptions = {});
    ~SettingsCommand() override;

    QMenu *menu() const { return m_menu; }
    QAction *settingsAction() const { return m_settingsAction; }
    QAction *quitAction() const { return m_quitAction; }
    // The sheet on screen, if any.
    SettingsSheetView *sheet() const { return m_sheet; }

private:
    void retranslate();
    void followFlag();

    QPointer<AppState> m_state;
    QMainWindow *m_window;
    SettingsSheetView::Options m_sheetOptions;
    QMenu *m_menu;
    QAction *m_settingsAction;
    QAction *m_quitAction;
    QPointer<SettingsSheetView> m_sheet;
};
