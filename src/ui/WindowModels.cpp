#include "ui/WindowModels.h"

#include "appstate/AppState.h"

WindowModels::WindowModels(AppState &appState, QObject *parent)
    : QObject(parent)
    , m_appState(appState)
    , m_shell(&appState, &appState.historyController())
    , m_flowchart(&appState, [this](const ReviewResult &result) { return m_shell.contractForModel(result); })
{
    // A finished review (or one read again from the history) is what the chat is about; a
    // status without a result leaves the conversation bound to the last one, so an answer that
    // is streaming goes on while the user looks at another step.
    connect(&m_shell.reviewViewModel(), &ReviewViewModel::statusChanged, this, &WindowModels::bindConversation);
    connect(&m_shell, &HistoryShell::activeRecordChanged, this, &WindowModels::bindConversation);
    bindConversation();
}

// The conversation model is destroyed first: it stops an answer still streaming and saves it
// through the history, which the shell's review view model still sees.
WindowModels::~WindowModels() = default;

void WindowModels::bindConversation()
{
    const ReviewResult *result = m_shell.reviewViewModel().status().result();
    if (!result)
        return;
    const QString contractText = m_shell.contractForModel(*result);
    if (m_boundResult == *result && m_boundContractText == contractText)
        return;
    m_boundResult = *result;
    m_boundContractText = contractText;
    m_conversation.configure(&m_appState, contractText, *result);
}
