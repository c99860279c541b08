#include "ui/MainView.h"

#include "appstate/AppState.h"
#include "ui/HistoryShellView.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>

using namespace Qt::StringLiterals;

namespace {

const QString geometryKey = u"window/geometry"_s;

// Window state is kept apart from the user's preferences, which hold only what the settings
// sheet edits.
const QString windowStateFile = u"WindowState"_s;

} // namespace

MainView::MainView(AppState &appState, WebPageEnvironment &environment, QWidget *parent)
    : QMainWindow(parent)
    , m_appState(appState)
    , m_shellView(new HistoryShellView(appState, environment, this))
{
    setObjectName(u"mainView"_s);
    setWindowTitle(u"PactoraReview"_s);
    setMinimumSize(minimumWidth, minimumHeight);
    setCentralWidget(m_shellView);
    restoreGeometryFromSettings();
    connect(&m_appState, &AppState::isShowingSettingsChanged, this, &MainView::syncSettingsSheet);
}

MainView::~MainView() = default;

void MainView::restoreGeometryFromSettings()
{
    // A sensible first size: most of a small screen, centred.
    resize(1200, 800);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        const QSize size(std::min(1200, available.width() * 9 / 10), std::min(800, available.height() * 9 / 10));
        resize(size.expandedTo(QSize(minimumWidth, minimumHeight)));
        move(available.center() - rect().center());
    }
    const QSettings state(QSettings::NativeFormat, QSettings::UserScope, QCoreApplication::organizationName(),
                          windowStateFile);
    const QByteArray saved = state.value(geometryKey).toByteArray();
    if (!saved.isEmpty())
        restoreGeometry(saved);
}

void MainView::closeEvent(QCloseEvent *event)
{
    QSettings state(QSettings::NativeFormat, QSettings::UserScope, QCoreApplication::organizationName(),
                    windowStateFile);
    state.setValue(geometryKey, saveGeometry());
    QMainWindow::closeEvent(event);
}

void MainView::syncSettingsSheet()
{
    // The settings sheet comes with the settings screens; until they are part of the window the
    // flag is simply given back, so the button never leaves the application stuck.
    if (m_appState.isShowingSettings() && !m_settingsSheet)
        m_appState.setIsShowingSettings(false);
}
