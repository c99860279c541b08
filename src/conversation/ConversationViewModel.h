#pragma once

#include "core/CancellationToken.h"
#include "core/Records.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <QCoroTask>

#include <optional>

class AppState;

// The state behind the conversation screen: the chat sessions of one review result, the selected
// session, the question being typed and the answer being streamed. Lives on the UI thread.
//
// A streamed answer finds its message by session id and message id, never by position, so that
// deleting a session or binding the model to another review while an answer streams can never
// write that answer into the wrong session or the wrong review.
class ConversationViewModel : public QObject
{
    Q_OBJECT

public:
    explicit ConversationViewModel(QObject *parent = nullptr);
    // Stops an answer still streaming and saves the sessions with its question and partial text.
    ~ConversationViewModel() override;

    const ConversationCollection &conversations() const { return m_conversations; }
    const std::optional<QUuid> &selectedConversationID() const { return m_selectedConversationID; }
    void setSelectedConversationID(const std::optional<QUuid> &id);
    const QString &inputMessage() const { return m_inputMessage; }
    void setInputMessage(const QString &text);
    bool isWaitingResponse() const { return m_isWaitingResponse; }
    const std::optional<QString> &apiError() const { return m_apiError; }
    void setApiError(const std::optional<QString> &error);
    const QString &thinkingText() const { return m_thinkingText; }
    bool isThinking() const { return m_isThinking; }
    std::optional<QUuid> reviewResultID() const { return m_reviewResultID; }
    // The bound review result with the current sessions in it.
    std::optional<ReviewResult> reviewResults() const;

    // The selected session, if one is selected and still present.
    std::optional<ConversationSession> currentConversation() const;

    // Binds the model to one review result. Keeps the selection when that session is still there,
    // else selects the first; an empty result gets one unsaved session "对话1". Bound again to the
    // result it already shows, the model keeps its own sessions (the stored copy can only be an
    // older save of them) and takes the contract text.
    void configure(AppState *appState, const QString &contractText, const ReviewResult &reviewResults);
    void createNewConversation();
    void sendMessage();
    void cancelResponse();
    // The id is taken by value: a caller may pass a reference into the very list these replace.
    void renameConversation(QUuid id, const QString &title);
    void deleteConversation(QUuid id);

    // The text that tells the model about the contract and its review; headings in Chinese
    // whatever the interface language.
    QString buildContext() const;

    // A session title made from a first question: its first 20 user-perceived characters, then
    // "..." when it was longer.
    static QString titleForQuestion(const QString &question);

Q_SIGNALS:
    // Any change of the sessions, except the growth of an answer while it streams, which is
    // announced by messageContentChanged alone so that views can redraw one row.
    void conversationsChanged();
    void messageContentChanged(const QUuid &sessionID, const QUuid &messageID);
    void selectedConversationIDChanged();
    void inputMessageChanged();
    void isWaitingResponseChanged();
    void apiErrorChanged();
    void thinkingTextChanged();
    void isThinkingChanged();

private:
    struct AnswerTarget {
        QUuid sessionID;
        QUuid messageID;
    };

    QCoro::Task<> getAIResponse(QString question, QUuid conversationID, QPointer<AppState> appState,
                                CancellationToken cancellation);
    void applyAnswerPiece(const AnswerTarget &target, const QString &piece);
    void endWithFailure(const AnswerTarget &target, const QString &message);
    void stopAnswer();
    void persistConversations();

    qsizetype indexOfSession(const QUuid &id) const;
    void setConversations(const ConversationCollection &conversations);
    void setIsWaitingResponse(bool waiting);
    void setThinking(const QString &text, bool thinking);

    ConversationCollection m_conversations;
    std::optional<QUuid> m_selectedConversationID;
    QString m_inputMessage;
    bool m_isWaitingResponse = false;
    std::optional<QString> m_apiError;
    QString m_thinkingText;
    bool m_isThinking = false;

    QPointer<AppState> m_appState;
    CancellableTaskSlot m_conversationTask;
    // The session whose answer is streaming, while one is.
    std::optional<QUuid> m_answeringSessionID;
    std::optional<QUuid> m_reviewResultID;
    QString m_contractText;
    // The bound result; its sessions are m_conversations (see reviewResults()), kept apart so that
    // a streamed piece appends to one string instead of copying every session.
    std::optional<ReviewResult> m_reviewResults;
};
