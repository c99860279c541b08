/*
 * Builds the workspace as a tab widget holding the submission, results and conversation pages,
 * plus a settings button in the corner, and connects the requests between them. The submission and
 * results pages can ask for the file chooser or for another tab, and the chosen file goes to the
 * review view model. Tab switching also follows the view model: each statusChanged is compared
 * with the status kept in m_lastStatus to pick a tab, and a change of active history record
 * returns to the submission tab. The conversation tab is a stack that shows a placeholder until
 * the status carries a result, and after that a chat screen that is created once.
 */
#include "ui/ReviewWorkspaceView.h"

#include "conversation/ConversationView.h"
#include "conversation/ConversationViewModel.h"

#include "appstate/AppState.h"
#include "core/L.h"
#include "look/Icons.h"
#include "look/UiStyle.h"
#include "results/ReviewResultsView.h"
#include "ui/WindowModels.h"
#include "workflow/ReviewViewModel.h"

#include <QEvent>
#include <QFileDialog>
#include <QLabel>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// "*.[pP][dD][fF]": a pattern that matches an extension in any letter case.
QString anyCase(const QString &extension)
{
    QString pattern = u"*."_s;
    // Each character becomes a bracket of its lower-case and upper-case forms. A character without
    // case, such as '5', gives "[55]", which still matches only itself.
    for (QChar c : extension)
        pattern += u'[' + c.toLower() + c.toUpper() + u']';
    return pattern;
}

} // namespace

ReviewWorkspaceView::ReviewWorkspaceView(AppState *appState, WindowModels &models, WebPageEnvironment &environment,
                                         QWidget *parent)
    : QWidget(parent)
    , m_appState(appState)
    , m_viewModel(&models.shell().reviewViewModel())
    , m_conversationModel(&models.conversation())
    , m_tabs(new QTabWidget(this))
{
    setObjectName(u"reviewWorkspaceView"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_tabs->setObjectName(u"workspaceTabs"_s);
    m_tabs->setDocumentMode(true);
    m_tabs->setMinimumSize(480, 520);
    layout->addWidget(m_tabs);

    // The callback reaches the shell through a captured pointer and only calls
    // prepareForSubmission when it is invoked.
    m_submission = new ReviewSubmissionView(
        appState, m_viewModel, [shell = &models.shell()]() { return shell->prepareForSubmission(); }, m_tabs);
    m_results = new ReviewResultsView(
        appState, m_viewModel, {&models.flowchart(), &models.findings(), &models.exports(), &models.amendments()},
        environment, m_tabs);
    // The result segment last read is shown again, and remembered as the user changes it.
    WindowState &remembered = models.windowState();
    // The saved segment is restored before the connection below exists, so restoring it does not
    // write the state back. The lambda holds a reference into models, so the window state must
    // outlive the results page.
    if (remembered.resultTab)
        m_results->setSelectedTab(*remembered.resultTab);
    connect(m_results, &ReviewResultsView::selectedTabChanged, this,
            [&remembered](ResultTab tab) { remembered.resultTab = tab; });
    m_conversation = new QStackedWidget(m_tabs);
    m_conversation->setObjectName(u"conversationTab"_s);
    m_conversationPlaceholder = makePlaceholderConversationView(m_conversation);
    m_conversation->addWidget(m_conversationPlaceholder);

    // Pages are added in this order and int(tab) is used as the tab index everywhere, including
    // selectedTab, setSelectedTab and retranslate. The loop order must therefore match the enum's
    // values. Tab texts stay empty here until retranslate fills them.
    for (WorkspaceTab tab : {WorkspaceTab::submission, WorkspaceTab::results, WorkspaceTab::conversation}) {
        QWidget *page = tab == WorkspaceTab::submission ? static_cast<QWidget *>(m_submission)
                        : tab == WorkspaceTab::results  ? static_cast<QWidget *>(m_results)
                                                        : m_conversation;
        m_tabs->addTab(page, Icons::icon(WorkspaceTabs::symbol(tab)), QString());
        m_tabs->tabBar()->setTabData(int(tab), int(tab));
    }

    m_settingsButton = new QToolButton(m_tabs);
    m_settingsButton->setObjectName(u"workspaceSettingsButton"_s);
    m_settingsButton->setIcon(Icons::icon(u"gear"_s));
    m_settingsButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_settingsButton->setAutoRaise(true);
    // m_appState is a QPointer, so a click after AppState is gone does nothing.
    connect(m_settingsButton, &QToolButton::clicked, this, [this] {
        if (m_appState)
            m_appState->setIsShowingSettings(true);
    });
    m_tabs->setCornerWidget(m_settingsButton, Qt::TopRightCorner);

    connect(m_submission, &ReviewSubmissionView::viewResultsRequested, this,
            [this] { setSelectedTab(WorkspaceTab::results); });
    connect(m_submission, &ReviewSubmissionView::chooseFileRequested, this, &ReviewWorkspaceView::presentFileChooser);
    // The tab switches to submission first, so the chooser opens over the step where the file is
    // shown.
    connect(m_results, &ReviewResultsView::selectFileRequested, this, [this] {
        setSelectedTab(WorkspaceTab::submission);
        presentFileChooser();
    });

    // Seeding m_lastStatus before connecting makes the first statusChanged compare against the
    // real starting status. Without a view model, no status-driven tab switching happens.
    if (m_viewModel) {
        m_lastStatus = m_viewModel->status();
        connect(m_viewModel, &ReviewViewModel::statusChanged, this, &ReviewWorkspaceView::onStatusChanged);
    }
    // These set the tab labels and button texts and pick the placeholder or the chat screen for
    // the starting status.
    retranslate();
    refreshConversationTab();
}

void ReviewWorkspaceView::retranslate()
{
    for (WorkspaceTab tab : {WorkspaceTab::submission, WorkspaceTab::results, WorkspaceTab::conversation}) {
        // "&" would turn the next letter into a mnemonic ("Q&A").
        QString label = WorkspaceTabs::title(tab);
        // The tooltip keeps the plain title. For example, "Q&A" becomes "Q&&A" as tab text, which
        // displays as "Q&A".
        m_tabs->setTabText(int(tab), label.replace(u'&', u"&&"_s));
        m_tabs->setTabToolTip(int(tab), WorkspaceTabs::title(tab));
    }
    m_tabs->tabBar()->setAccessibleName(L::text(u"工作区"_s, u"Workspace"_s));
    m_settingsButton->setText(L::text(u"设置"_s, u"Settings"_s));
    m_settingsButton->setToolTip(L::text(u"打开模型和接口设置"_s, u"Open model and API settings"_s));
    // The accessible name and description are copied after the texts are set, so they change with
    // the language.
    m_settingsButton->setAccessibleName(m_settingsButton->text());
    m_settingsButton->setAccessibleDescription(m_settingsButton->toolTip());
}

void ReviewWorkspaceView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

WorkspaceTab ReviewWorkspaceView::selectedTab() const
{
    return WorkspaceTab(m_tabs->currentIndex());
}

void ReviewWorkspaceView::setSelectedTab(WorkspaceTab tab)
{
    m_tabs->setCurrentIndex(int(tab));
}

void ReviewWorkspaceView::setActiveHistoryRecord(const std::optional<HistoryRecord> &record)
{
    // Only identifiers are compared. Replacing the record with a newer copy of the same entry
    // keeps the current tab. Going from none to an entry, between entries, or back to none shows
    // submission. None to none changes nothing.
    const std::optional<QUuid> oldId = m_activeRecord ? std::optional<QUuid>(m_activeRecord->id) : std::nullopt;
    const std::optional<QUuid> newId = record ? std::optional<QUuid>(record->id) : std::nullopt;
    m_activeRecord = record;
    if (oldId != newId)
        setSelectedTab(WorkspaceTab::submission);
    refreshConversationTab();
}

void ReviewWorkspaceView::onStatusChanged()
{
    const ReviewStatus status = m_viewModel->status();
    // m_lastStatus is updated before the switch, so the next change is compared with this status.
    // Whatever tab tabForStatusChange returns, if any, is selected.
    const std::optional<WorkspaceTab> tab = tabForStatusChange(m_lastStatus, status);
    m_lastStatus = status;
    if (tab)
        setSelectedTab(*tab);
    refreshConversationTab();
}

void ReviewWorkspaceView::refreshConversationTab()
{
    const ReviewResult *result = m_viewModel ? m_viewModel->status().result() : nullptr;
    // The placeholder shows when the status has no result or the conversation model is gone.
    if (!result || !m_conversationModel) {
        m_conversation->setCurrentWidget(m_conversationPlaceholder);
        return;
    }
    // One chat screen over the window's conversation model, made when a result is first shown;
    // the model follows the review shown, and the screen follows the model.
    if (!m_conversationScreen) {
        // Created only once; later calls reuse it, and the stack owns it.
        m_conversationScreen = new ConversationView(*m_conversationModel, m_appState, m_conversation);
        m_conversation->addWidget(m_conversationScreen);
    }
    m_conversation->setCurrentWidget(m_conversationScreen);
}

QString ReviewWorkspaceView::fileFilter()
{
    // In English this gives "Contracts (*.[tT][xX][tT] *.[pP][dD][fF] *.[dD][oO][cC][xX])".
    return L::text(u"合同文件"_s, u"Contracts"_s) + u" ("_s + anyCase(u"txt"_s) + u' ' + anyCase(u"pdf"_s) + u' ' +
           anyCase(u"docx"_s) + u')';
}

void ReviewWorkspaceView::presentFileChooser()
{
    // A second request while a chooser is open returns here. The flag is cleared on finished,
    // whether the user accepts or cancels.
    if (m_importerPresented)
        return;
    m_importerPresented = true;
    // The dialog is parented to the top-level window and deletes itself on close. open() returns
    // at once, so the choice arrives only through the signals below.
    auto *dialog = new QFileDialog(window(), L::text(u"选择合同文件"_s, u"Select Contract File"_s));
    dialog->setObjectName(u"contractFileDialog"_s);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setNameFilter(fileFilter());
    dialog->setWindowModality(Qt::WindowModal);
    // Qt's own dialog (desktops without a native one) reports the choice through filesSelected
    // and accepted, a native one through urlsSelected as well: accepted + selectedUrls() is the
    // one path both take.
    connect(dialog, &QDialog::accepted, this, [this, dialog] { handleChosenFiles(dialog->selectedUrls()); });
    // Cancel changes nothing; either way the chooser is closed.
    connect(dialog, &QDialog::finished, this, [this] { m_importerPresented = false; });
    dialog->open();
}

void ReviewWorkspaceView::handleChosenFiles(const QList<QUrl> &urls)
{
    // Only the first URL is used; in ExistingFile mode the dialog allows a single file.
    if (urls.isEmpty() || !m_viewModel)
        return;
    m_viewModel->selectFile(urls.first());
}
