#pragma once

#include "conversation/EndFollower.h"
#include "core/Records.h"
#include "look/PieceThrottle.h"

#include <QIcon>
#include <QPointer>
#include <QTimer>
#include <QUuid>
#include <QWidget>

#include <optional>

class AppState;
class IconLabel;
class ConversationEmptyState;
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
    // Time after which the question field takes the focus when the screen appears.
    static constexpr int focusDelayMs = 100;

    ConversationView(ConversationViewModel &viewModel, AppState *appState, QWidget *parent = nullptr);
    ~ConversationView() override;

    ConversationViewModel &viewModel() const { return *m_viewModel; }
    bool isAtBottom() const { return m_follower.isAtBottom(); }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QWidget *buildConversationArea();
    QWidget *buildSessionPane();
    QFrame *buildBanner();

    void retranslate();
    QIcon icon(const QString &symbol) const;

    void onConversationsChanged();
    void showInputMessage();
    void showThinking();
    void onMessageContentChanged(const QUuid &sessionID, const QUuid &messageID);
    // One changed message: its session's id and its own.
    using Piece = QPair<QUuid, QUuid>;
    void applyPieces(const QList<Piece> &pieces);
    void onSelectionChanged();
    void showCurrentSession();
    void updateHeader();
    void updateInputState();
    void updateBanner();
    void updateEmptyState();
    void selectRowOfCurrentSession();

    // Tells the follower where the list stands and shows the jump button when it is away from the end.
    void updateIsAtBottom();
    void scrollToEnd(bool animated);
    void placeJumpButton();

    void showSessionMenu(const QPoint &pos);
    void sendOrStop();

    QPointer<AppState> m_appState;
    IconLabel *m_destination = nullptr;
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
    ConversationEmptyState *m_emptyState = nullptr;
    QToolButton *m_jumpButton = nullptr;
    QFrame *m_banner = nullptr;
    QLabel *m_bannerIcon = nullptr;
    QLabel *m_bannerText = nullptr;
    QPushButton *m_bannerButton = nullptr;
    QuestionEdit *m_questionField = nullptr;
    QToolButton *m_sendButton = nullptr;

    EndFollower m_follower;
    std::optional<QUuid> m_shownSessionID;
    QPropertyAnimation *m_scrollAnimation = nullptr;
    QTimer m_spinnerTimer;
    PieceThrottle<Piece> m_pieces;
    bool m_firstShow = true;
};
