#include "ui/MainView.h"

#include "appstate/AppState.h"
#include "ui/HistoryShellView.h"
#include "ui/ReviewResultsView.h"
#include "ui/ReviewWorkspaceView.h"
#include "workflow/HistoryShell.h"

#include <QSplitter>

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
    , m_environment(environment)
    , m_shell(new HistoryShell(&appState, &appState.historyController(), this))
    , m_shellView(new HistoryShellView(appState, *m_shell, environment, this))
{
    setObjectName(u"mainView"_s);
    setWindowTitle(u"PactoraReview"_s);
    setMinimumSize(minimumWindowWidth, minimumWindowHeight);
    setCentralWidget(m_shellView);
    restoreGeometryFromSettings();
    connect(&m_appState, &AppState::languageChanged, this, &MainView::rebuildScreens);
}

void MainView::rebuildScreens()
{
    ReviewWorkspaceView *old = m_shellView->workspace();
    const WorkspaceTab tab = old->selectedTab();
    const SubmissionStep step = old->submissionView()->activeStep();
    const ResultTab resultTab = old->resultsView()->selectedTab();
    const QList<int> sizes = m_shellView->splitter()->sizes();

    auto *rebuilt = new HistoryShellView(m_appState, *m_shell, m_environment, this);
    rebuilt->splitter()->setSizes(sizes);
    rebuilt->workspace()->submissionView()->setActiveStep(step);
    rebuilt->workspace()->resultsView()->setSelectedTab(resultTab);
    rebuilt->workspace()->setSelectedTab(tab);
    std::unique_ptr<QWidget> previous(takeCentralWidget());
    m_shellView = rebuilt;
    setCentralWidget(m_shellView);
}

MainView::~MainView() = default;

void MainView::restoreGeometryFromSettings()
{
    // A sensible first size: most of a small screen, centred.
    resize(1200, 800);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        const QSize size(std::min(1200, available.width() * 9 / 10), std::min(800, available.height() * 9 / 10));
        resize(size.expandedTo(QSize(minimumWindowWidth, minimumWindowHeight)));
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
