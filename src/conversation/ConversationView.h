#pragma once

#include "conversation/ConversationIcons.h"
#include "core/Records.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QUuid>
#include <QWidget>

#include <optional>

class AppState;
class ConversationViewModel;
class MessageListModel;
class MessageRowDelegate;
class QFrame;
class QLabel;
class QLineEdit;
class QListView;
class QPropertyAnimation;
class QPushButton;
class QStackedLayout;
class QToolButton;
class QuestionEdit;
class SessionListModel;

// The chat screen of a reviewed contract: the messages of the selected session with the question
// field on the left, the searchable session list on the right. All logic is in the view model;
// this widget shows its state and forwards the user's actions. The model is not the widget's: it
// lives beside the history shell, so the screen can go and come back (a new interface language,
// another review shown) without touching an answer that is streaming or a question being typed.
class ConversationView : public QWidget
{
    Q_OBJECT

public:
    // Time after which a new last message is scrolled into view, and after which the question
    // field takes the focus when the screen appears.
    static constexpr int followDelayMs = 80;
    static constexpr int focusDelayMs = 100;
    // How far the end of the list may be below the visible area and still count as "at the end".
    static constexpr int bottomSlack = 40;

    ConversationView(ConversationViewModel &viewModel, AppState *appState, IconProvider icons = {},
                     QWidget *parent = nullptr);
    ~ConversationView() override;

    ConversationViewModel &viewModel() const { return *m_viewModel; }
    bool isAtBottom() const { return m_isAtBottom; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QWidget *buildConversationArea();
    QWidget *buildSessionPane();
    QWidget *buildEmptyState();
    QFrame *buildBanner();

    void retranslate();
    QIcon icon(const QString &symbol) const;

    void onConversationsChanged();
    void onMessageContentChanged(const QUuid &sessionID, const QUuid &messageID);
    void applyPendingPieces();
    void onSelectionChanged();
    void showCurrentSession();
    void updateHeader();
    void updateInputState();
    void updateBanner();
    void updateEmptyState();
    void selectRowOfCurrentSession();

    void updateIsAtBottom();
    void lastMessageMayHaveChanged();
    void scrollToEnd(bool animated);
    void placeJumpButton();

    void showSessionMenu(const QPoint &pos);
    void confirmDelete(const QUuid &id);
    void showRenameDialog(const QUuid &id);
    void sendOrStop();

    QPointer<AppState> m_appState;
    IconProvider m_icons;
    ConversationViewModel *m_viewModel;

    SessionListModel *m_sessionModel;
    MessageListModel *m_messageModel;
    MessageRowDelegate *m_messageDelegate;

    QLineEdit *m_searchField = nullptr;
    QPushButton *m_newButton = nullptr;
    QListView *m_sessionList = nullptr;
    QLabel *m_header = nullptr;
    QStackedLayout *m_contentStack = nullptr;
    QListView *m_messageList = nullptr;
    QWidget *m_emptyState = nullptr;
    QLabel *m_emptyTitle = nullptr;
    QLabel *m_emptySubtitle = nullptr;
    QLabel *m_emptyTry = nullptr;
    QList<QPushButton *> m_suggestionButtons;
    QToolButton *m_jumpButton = nullptr;
    QFrame *m_banner = nullptr;
    QLabel *m_bannerIcon = nullptr;
    QLabel *m_bannerText = nullptr;
    QPushButton *m_bannerButton = nullptr;
    QuestionEdit *m_questionField = nullptr;
    QToolButton *m_sendButton = nullptr;

    bool m_isAtBottom = true;
    // Set while the list was scrolled to its end by us and the user has not scrolled since:
    // corrected row heights then keep the end in view.
    bool m_pinnedToEnd = true;
    bool m_scrollingByUs = false;
    QUuid m_lastMessageID;
    std::optional<QUuid> m_shownSessionID;
    QTimer m_followTimer;
    QPropertyAnimation *m_scrollAnimation = nullptr;
    QTimer m_spinnerTimer;

    // Streamed pieces are applied to the screen at most this often, more rarely when redrawing
    // the growing answer is slow (a very long answer).
    QTimer m_pieceTimer;
    QList<QPair<QUuid, QUuid>> m_pendingPieces;
    bool m_firstShow = true;
};
