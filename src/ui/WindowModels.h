#pragma once

#include "conversation/ConversationViewModel.h"
#include "core/Records.h"
#include "exporting/ExportModel.h"
#include "ui/WindowState.h"
#include "workflow/AmendmentsViewModel.h"
#include "workflow/FindingsViewModel.h"
#include "workflow/FlowchartRepairModel.h"
#include "workflow/HistoryShell.h"

#include <QObject>

#include <optional>

class AppState;
class WebPageEnvironment;

// The state of the window that outlives its screens: the history shell (with the review view
// model), the conversation model of the review shown, the flowchart's requests to the model, the
// findings of the review shown (located when the findings tab first shows them) and their
// amendments, the exports, and
// what the window remembers between runs. The screens are built over it and bind to it; they may
// go and come back without touching a running review or export, an answer that is streaming or a
// typed question. Keeps the conversation bound to the review the window shows and the contract it
// was made from.
class WindowModels : public QObject
{
    Q_OBJECT
public:
    // Reads the window's remembered state from its settings file.
    WindowModels(AppState &appState, WebPageEnvironment &environment, QObject *parent = nullptr);
    ~WindowModels() override;

    HistoryShell &shell() { return m_shell; }
    ConversationViewModel &conversation() { return m_conversation; }
    FlowchartRepairModel &flowchart() { return m_flowchart; }
    FindingsViewModel &findings() { return m_findings; }
    ExportModel &exports() { return m_exports; }
    AmendmentsViewModel &amendments() { return m_amendments; }

    // Geometry, the history column's width and the result segment; the screens read it when they
    // are built and write it as the user changes them. The last export folder is the export
    // model's.
    WindowState &windowState() { return m_windowState; }
    // Writes the window state, with the export model's folder, to its settings file.
    void saveWindowState();

private:
    // The review shown is what the chat is about and whose findings are amended.
    void bindReview();

    AppState &m_appState;
    HistoryShell m_shell;
    ConversationViewModel m_conversation;
    FlowchartRepairModel m_flowchart;
    FindingsViewModel m_findings;
    AmendmentsViewModel m_amendments; // before the exports, which read it
    ExportModel m_exports;
    WindowState m_windowState;
    std::optional<ReviewResult> m_boundResult;
    QString m_boundContractText;
};
