#include "ui/MainView.h"

#include "appstate/AppState.h"
#include "ui/ExportPanel.h"
#include "ui/HistoryShellView.h"
#include "ui/ReviewResultsView.h"
#include "ui/ReviewWorkspaceView.h"
#include "ui/WindowModels.h"
#include "ui/WindowState.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QSplitter>

using namespace Qt::StringLiterals;

namespace {

// Window state is kept apart from the user's preferences, which hold only what the settings
// sheet edits.
QSettings windowStateSettings()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QCoreApplication::organizationName(),
                     u"WindowState"_s);
}

} // namespace

MainView::MainView(AppState &appState, WindowModels &models, WebPageEnvironment &environment, QWidget *parent)
    : QMainWindow(parent)
    , m_models(models)
    , m_shellView(new HistoryShellView(appState, models, environment, this))
{
    setObjectName(u"mainView"_s);
    setWindowTitle(u"PactoraReview"_s);
    setMinimumSize(minimumWindowWidth, minimumWindowHeight);
    setCentralWidget(m_shellView);
    restoreWindowState();
    // Every screen re-labels itself on LanguageChange, which a widget passes on to its children.
    // Qt sends one when a translator comes or goes; this one also covers a switch with no
    // translator to change.
    connect(&appState, &AppState::languageChanged, this, [this] {
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(this, &change);
    });
}

MainView::~MainView() = default;

HistoryShell &MainView::shell() const
{
    return m_models.shell();
}

void MainView::restoreWindowState()
{
    // A sensible first size: most of a small screen, centred.
    resize(1200, 800);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        const QSize size(std::min(1200, available.width() * 9 / 10), std::min(800, available.height() * 9 / 10));
        resize(size.expandedTo(QSize(minimumWindowWidth, minimumWindowHeight)));
        move(available.center() - rect().center());
    }
    const WindowState saved = WindowState::load(windowStateSettings());
    if (!saved.geometry.isEmpty())
        restoreGeometry(saved.geometry);
    if (!saved.splitterSizes.isEmpty())
        m_shellView->splitter()->setSizes(saved.splitterSizes);
    if (saved.resultTab)
        m_shellView->workspace()->resultsView()->setSelectedTab(*saved.resultTab);
    m_shellView->workspace()->resultsView()->exportPanel()->setLastFolder(saved.exportFolder);
}

void MainView::closeEvent(QCloseEvent *event)
{
    WindowState state;
    state.geometry = saveGeometry();
    state.splitterSizes = m_shellView->splitter()->sizes();
    state.resultTab = m_shellView->workspace()->resultsView()->selectedTab();
    state.exportFolder = m_shellView->workspace()->resultsView()->exportPanel()->lastFolder();
    QSettings settings = windowStateSettings();
    state.save(settings);
    QMainWindow::closeEvent(event);
}
