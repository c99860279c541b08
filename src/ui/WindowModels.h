#pragma once

#include "conversation/ConversationViewModel.h"
#include "core/Records.h"
#include "workflow/FindingsViewModel.h"
#include "workflow/FlowchartRepairModel.h"
#include "workflow/HistoryShell.h"

#include <QObject>

#include <optional>

class AppState;

// The state of the window that outlives its screens: the history shell (with the review view
// model), the conversation model of the review shown, the flowchart's requests to the model, and
// the findings of the review shown (located when the findings tab first shows them). The screens are built
// over it and may go and come back without touching a running review, an answer that is streaming or a typed question.
// Keeps the conversation bound to the review the window shows, with the contract text the shell decides for it.
class WindowModels : public QObject
{
    Q_OBJECT
public:
    explicit WindowModels(AppState &appState, QObject *parent = nullptr);
    ~WindowModels() override;

    HistoryShell &shell() { return m_shell; }
    ConversationViewModel &conversation() { return m_conversation; }
    FlowchartRepairModel &flowchart() { return m_flowchart; }
    FindingsViewModel &findings() { return m_findings; }

private:
    void bindConversation();

    AppState &m_appState;
    HistoryShell m_shell;
    ConversationViewModel m_conversation;
    FlowchartRepairModel m_flowchart;
    FindingsViewModel m_findings;
    std::optional<ReviewResult> m_boundResult;
    QString m_boundContractText;
};
