#include "app/PactoraReviewApp.h"

#include "rendering/WebPageEnvironment.h"
#include "settings/QtTranslations.h"
#include "settings/SettingsCommand.h"
#include "ui/MainView.h"
#include "ui/WindowModels.h"

#include <QApplication>
#include <QIcon>

using namespace Qt::StringLiterals;

void PactoraReviewApp::configureApplication()
{
    QCoreApplication::setOrganizationName(u"PactoraReview"_s);
    QCoreApplication::setApplicationName(u"PactoraReview"_s);
    QGuiApplication::setApplicationDisplayName(u"PactoraReview"_s);
    // Matches the installed .desktop file, so the desktop groups the window under its launcher.
    QGuiApplication::setDesktopFileName(u"pactorareview"_s);
    QApplication::setStyle(u"Fusion"_s);
    QApplication::setWindowIcon(QIcon(u":/app/pactorareview.svg"_s));
}

PactoraReviewApp::PactoraReviewApp(AppState::Services services, const QString &scriptDirectory, QObject *parent)
    : QObject(parent)
    , m_state(AppState::build(std::move(services)))
    , m_environment(std::make_unique<WebPageEnvironment>(scriptDirectory))
    , m_models(std::make_unique<WindowModels>(*m_state, *m_environment))
    , m_window(std::make_unique<MainView>(*m_state, *m_models, *m_environment))
{
    // Qt's own texts in the interface language, and the settings menu command and sheet; both
    // belong to the window.
    new QtTranslations(m_state.get(), m_window.get());
    new SettingsCommand(m_state.get(), m_window.get());
}

PactoraReviewApp::~PactoraReviewApp()
{
    // The window's screens refer to the models, the state and the environment: it goes first.
    // Then the models (an answer still streaming is stopped and saved through the history).
    m_window.reset();
    m_models.reset();
    m_environment.reset();
}

void PactoraReviewApp::showWindow()
{
    m_window->setWindowState((m_window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}
