#pragma once

#include "core/Records.h"
#include "ui/ReviewSubmissionView.h"
#include "ui/WorkspaceTabs.h"

#include <QList>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class AppState;
class QFileDialog;
class QStackedWidget;
class QTabWidget;
class QToolButton;
class ReviewProgressRelay;
class ReviewResultsView;
class ReviewViewModel;
class WebPageEnvironment;

// Everything right of the history sidebar: the submission, results and conversation tabs and the
// settings button. Follows the review view model's status to switch tabs by itself, and reports
// the start and the success of a review (reviewStarted / reviewSucceeded) for the history shell.
class ReviewWorkspaceView : public QWidget
{
    Q_OBJECT
public:
    // Builds the conversation screen for a finished review and its contract text; without one the
    // conversation tab says only that the chat is not available here.
    using ConversationViewFactory =
        std::function<QWidget *(const ReviewResult &result, const QString &contractText, QWidget *parent)>;

    ReviewWorkspaceView(AppState *appState, ReviewViewModel *viewModel, WebPageEnvironment &environment,
                        ReviewSubmissionView::PrepareForSubmission prepare, QWidget *parent = nullptr);

    WorkspaceTab selectedTab() const;
    void setSelectedTab(WorkspaceTab tab);

    const std::optional<HistoryRecord> &activeHistoryRecord() const { return m_activeRecord; }
    // A change of the entry's identifier shows the submission tab.
    void setActiveHistoryRecord(const std::optional<HistoryRecord> &record);

    void setConversationViewFactory(ConversationViewFactory factory);

    ReviewSubmissionView *submissionView() const { return m_submission; }
    ReviewResultsView *resultsView() const { return m_results; }

    // Opens the file chooser (txt, pdf, docx in any letter case), window-modal; one at a time.
    void presentFileChooser();
    // The file-name patterns of the chooser.
    static QString fileFilter();

Q_SIGNALS:
    void reviewStarted(const QString &documentName);
    void reviewSucceeded(const ReviewResult &result, const QString &contractText);

protected:
    void showEvent(QShowEvent *event) override;

private:
    // What the chooser gave: the first file is selected; an empty list changes nothing.
    void handleChosenFiles(const QList<QUrl> &urls);
    void onStatusChanged();
    void refreshConversationTab();

    QPointer<AppState> m_appState;
    QPointer<ReviewViewModel> m_viewModel;
    std::optional<HistoryRecord> m_activeRecord;
    ReviewStatus m_lastStatus;
    bool m_importerPresented = false;
    ConversationViewFactory m_conversationFactory;
    std::optional<ReviewResult> m_conversationResult;

    QTabWidget *m_tabs;
    ReviewSubmissionView *m_submission;
    ReviewResultsView *m_results;
    QStackedWidget *m_conversation;
    QWidget *m_conversationPlaceholder;
    QWidget *m_conversationScreen = nullptr;
    QToolButton *m_settingsButton;
    ReviewProgressRelay *m_relay;
};
