#pragma once

#include "core/Records.h"
#include "results/ReviewResultsView.h"
#include "submission/ReviewSubmissionView.h"
#include "ui/WorkspaceTabs.h"

#include <QList>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <optional>

class AppState;
class ConversationView;
class ConversationViewModel;
class QFileDialog;
class QStackedWidget;
class QTabWidget;
class QToolButton;
class ReviewViewModel;
class WebPageEnvironment;
class WindowModels;

// Everything right of the history sidebar: the submission, results and conversation tabs and the
// settings button. Follows the review view model's status to switch tabs by itself. Holds no state
// of its own beyond what is on screen: the review and the chat live in their models.
class ReviewWorkspaceView : public QWidget
{
    Q_OBJECT
public:
    // The screens bind to the window's models: the review, the chat, the results' models and the
    // result segment the window remembers.
    ReviewWorkspaceView(AppState *appState, WindowModels &models, WebPageEnvironment &environment,
                        QWidget *parent = nullptr);

    WorkspaceTab selectedTab() const;
    void setSelectedTab(WorkspaceTab tab);

    const std::optional<HistoryRecord> &activeHistoryRecord() const { return m_activeRecord; }
    // A change of the entry's identifier shows the submission tab.
    void setActiveHistoryRecord(const std::optional<HistoryRecord> &record);

    ReviewSubmissionView *submissionView() const { return m_submission; }
    ReviewResultsView *resultsView() const { return m_results; }

    // Opens the file chooser (txt, pdf, docx in any letter case), window-modal; one at a time.
    void presentFileChooser();
    // The file-name patterns of the chooser.
    static QString fileFilter();

protected:
    void changeEvent(QEvent *event) override;

private:
    // What the chooser gave: the first file is selected; an empty list changes nothing.
    void handleChosenFiles(const QList<QUrl> &urls);
    void onStatusChanged();
    void refreshConversationTab();
    void retranslate();

    QPointer<AppState> m_appState;
    QPointer<ReviewViewModel> m_viewModel;
    QPointer<ConversationViewModel> m_conversationModel;
    std::optional<HistoryRecord> m_activeRecord;
    ReviewStatus m_lastStatus;
    bool m_importerPresented = false;

    QTabWidget *m_tabs;
    ReviewSubmissionView *m_submission;
    ReviewResultsView *m_results;
    QStackedWidget *m_conversation;
    QWidget *m_conversationPlaceholder;
    ConversationView *m_conversationScreen = nullptr;
    QToolButton *m_settingsButton;
};
