/*
 * Builds an application menu with Settings and Quit at the front of the window's menu bar and ties
 * the settings sheet to the state's isShowingSettings flag. The Settings action only sets the flag
 * and raises a sheet already open. followFlag runs on every flag change and once at construction.
 * It creates the sheet when the flag is true and no sheet is tracked, and rejects the tracked
 * sheet when it is false. The sheet's finished signal sets the flag back, and the QPointer m_sheet
 * tracks the sheet.
 */
#include "settings/SettingsCommand.h"

#include "appstate/AppState.h"
#include "core/L.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

using namespace Qt::StringLiterals;

namespace {

// The platform's preferences shortcut, and Ctrl+, everywhere: some desktops define none.
QList<QKeySequence> settingsShortcuts()
{
    QList<QKeySequence> shortcuts = QKeySequence::keyBindings(QKeySequence::Preferences);
    const QKeySequence controlComma(Qt::CTRL | Qt::Key_Comma);
    // Prepended only when missing, so Ctrl+, is never listed twice and always comes first.
    if (!shortcuts.contains(controlComma))
        shortcuts.prepend(controlComma);
    return shortcuts;
}

} // namespace

SettingsCommand::SettingsCommand(AppState *state, QMainWindow *window, SettingsSheetView::Options sheetOptions)
    : QObject(window)
    , m_state(state)
    , m_window(window)
    , m_sheetOptions(std::move(sheetOptions))
    , m_menu(new QMenu(window))
    , m_settingsAction(new QAction(window))
    , m_quitAction(new QAction(window))
{
    m_menu->setObjectName(u"applicationMenu"_s);
    m_settingsAction->setObjectName(u"settingsAction"_s);
    m_settingsAction->setMenuRole(QAction::PreferencesRole);
    m_settingsAction->setShortcuts(settingsShortcuts());
    // ApplicationShortcut lets the shortcut fire while any window of the application is active,
    // such as the window-modal sheet.
    m_settingsAction->setShortcutContext(Qt::ApplicationShortcut);
    m_quitAction->setObjectName(u"quitAction"_s);
    m_quitAction->setMenuRole(QAction::QuitRole);
    m_quitAction->setShortcuts(QKeySequence::Quit);
    m_menu->addAction(m_settingsAction);
    m_menu->addSeparator();
    m_menu->addAction(m_quitAction);
    // First in the menu bar, where an application menu belongs.
    QMenuBar *bar = window->menuBar();
    const QList<QAction *> existing = bar->actions();
    // insertMenu with nullptr appends, which covers a bar that has no menus yet.
    bar->insertMenu(existing.isEmpty() ? nullptr : existing.first(), m_menu);

    connect(m_settingsAction, &QAction::triggered, this, [this] {
        if (m_state)
            m_state->setIsShowingSettings(true);
        if (m_sheet) {
            m_sheet->raise();
            m_sheet->activateWindow();
        }
    });
    connect(m_quitAction, &QAction::triggered, m_window, &QWidget::close);
    if (m_state) {
        connect(m_state, &AppState::isShowingSettingsChanged, this, &SettingsCommand::followFlag);
        connect(m_state, &AppState::languageChanged, this, &SettingsCommand::retranslate);
    }
    retranslate();
    followFlag();
}

SettingsCommand::~SettingsCommand() = default;

void SettingsCommand::retranslate()
{
    m_menu->setTitle(u"PactoraReview"_s);
    m_settingsAction->setText(L::text(u"设置"_s, u"Settings"_s));
    m_quitAction->setText(L::text(u"退出"_s, u"Quit"_s));
}

void SettingsCommand::followFlag()
{
    if (!m_state)
        return;
    if (!m_state->isShowingSettings()) {
        if (m_sheet)
            m_sheet->reject();
        return;
    }
    if (m_sheet)
        return;
    auto *sheet = new SettingsSheetView(m_state, m_sheetOptions, m_window);
    // The sheet is deleted once it closes, and m_sheet then turns null, so the next true flag
    // builds a fresh sheet with a freshly loaded model.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    connect(sheet, &QDialog::finished, this, [this] {
        if (m_state)
            m_state->setIsShowingSettings(false);
    });
    m_sheet = sheet;
    sheet->open();
}
