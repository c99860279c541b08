#include "ui/MainView.h"

#include "appstate/AppState.h"
#include "core/L.h"
#include "ui/HistoryShellView.h"
#include "ui/SaveFailureBanner.h"
#include "ui/SaveFailureNotice.h"
#include "ui/WindowModels.h"
#include "ui/WindowState.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

MainView::MainView(AppState &appState, WindowModels &models, WebPageEnvironment &environment, QWidget *parent)
    : QMainWindow(parent)
    , m_appState(appState)
    , m_models(models)
    , m_shellView(new HistoryShellView(appState, models, environment, this))
{
    setObjectName(u"mainView"_s);
    setWindowTitle(u"PactoraReview"_s);
    setMinimumSize(minimumWindowWidth, minimumWindowHeight);
    auto *central = new QWidget(this);
    auto *column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new SaveFailureBanner(appState, central));
    column->addWidget(m_shellView, 1);
    setCentralWidget(central);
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
    // The column width and the result segment are the screens' own to restore.
    if (const QByteArray &geometry = m_models.windowState().geometry; !geometry.isEmpty())
        restoreGeometry(geometry);
}

void MainView::closeEvent(QCloseEvent *event)
{
    const QString question = SaveFailureNotice::quitQuestion(SaveFailureNotice::of(m_appState));
    if (!question.isEmpty() && !m_quitConfirmed) {
        event->ignore();
        askBeforeQuitting(question);
        return;
    }
    WindowState &state = m_models.windowState();
    state.geometry = saveGeometry();
    state.splitterSizes = m_shellView->splitter()->sizes();
    m_models.saveWindowState();
    QMainWindow::closeEvent(event);
}

void MainView::askBeforeQuitting(const QString &question)
{
    if (findChild<QMessageBox *>(u"unsavedQuitAlert"_s))
        return; // already asked
    auto *alert = new QMessageBox(QMessageBox::Warning, u"PactoraReview"_s, question, QMessageBox::NoButton, this);
    alert->setObjectName(u"unsavedQuitAlert"_s);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    alert->setInformativeText(
        L::text(u"退出后，未能保存的更改将会丢失。"_s, u"Changes that could not be saved are lost when you quit."_s));
    QPushButton *quit = alert->addButton(L::text(u"退出"_s, u"Quit"_s), QMessageBox::DestructiveRole);
    quit->setObjectName(u"quitAnywayButton"_s);
    QPushButton *cancel = alert->addButton(L::text(u"取消"_s, u"Cancel"_s), QMessageBox::RejectRole);
    cancel->setObjectName(u"cancelQuitButton"_s);
    alert->setDefaultButton(cancel);
    alert->setEscapeButton(cancel);
    connect(alert, &QMessageBox::finished, this, [this, alert, quit] {
        if (alert->clickedButton() != quit)
            return;
        m_quitConfirmed = true;
        // After the alert has gone: a window does not close while its modal child is up.
        QMetaObject::invokeMethod(
            this, [this] { close(); }, Qt::QueuedConnection);
    });
    alert->open();
}
