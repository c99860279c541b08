#include "ui/WindowModels.h"

#include "appstate/AppState.h"

#include <QCoreApplication>
#include <QSettings>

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

WindowModels::WindowModels(AppState &appState, WebPageEnvironment &environment, QObject *parent)
    : QObject(parent)
    , m_appState(appState)
    , m_shell(&appState, &appState.historyController())
    , m_flowchart(&appState)
    , m_amendments(&appState)
    , m_exports(m_shell.reviewViewModel(), m_amendments, environment)
    , m_windowState(WindowState::load(windowStateSettings()))
{
    m_exports.setLastFolder(m_windowState.exportFolder);
    // A finished review (or one read again from the history) is what the chat is about; a
    // status without a result leaves the conversation bound to the last one, so an answer that
    // is streaming goes on while the user looks at another step.
    connect(&m_shell.reviewViewModel(), &ReviewViewModel::statusChanged, this, &WindowModels::bindReview);
    connect(&m_shell, &HistoryShell::activeRecordChanged, this, &WindowModels::bindReview);
    bindReview();
}

// The conversation model is destroyed first: it stops an answer still streaming and saves it
// through the history, which the shell's review view model still sees.
WindowModels::~WindowModels() = default;

void WindowModels::saveWindowState()
{
    m_windowState.exportFolder = m_exports.lastFolder();
    QSettings settings = windowStateSettings();
    m_windowState.save(settings);
}

void WindowModels::bindReview()
{
    const ReviewViewModel &review = m_shell.reviewViewModel();
    const ReviewResult *result = review.status().result();
    if (!result)
        return;
    m_amendments.setReview(*result);
    const QString contractText = review.resultContractForModel();
    if (m_boundResult == *result && m_boundContractText == contractText)
        return;
    m_boundResult = *result;
    m_boundContractText = contractText;
    m_conversation.configure(&m_appState, contractText, *result);
}
