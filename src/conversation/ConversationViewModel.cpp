/*
 * Holds the chat sessions of one bound review result and drives the streamed answer to a question.
 * configure binds a result and picks a selection; sendMessage appends the user's message and
 * starts getAIResponse, which adds an empty assistant message and feeds each streamed piece into
 * it through applyAnswerPiece, found by session id and message id. Finished, failed, stopped,
 * renamed, created and deleted sessions are written back through persistConversations, which hands
 * a copy to the history controller from the event loop. Most setters emit only when the value
 * really changes; setConversations always emits.
 */
#include "conversation/ConversationViewModel.h"

#include "appstate/AppState.h"
#include "core/L.h"
#include "core/ReviewError.h"
#include "engine/FailureText.h"
#include "engine/ReviewService.h"

#include <QTextBoundaryFinder>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype titleCharacters = 20;
// Only the last six messages of the session go with a request as history, taken after sendMessage
// appended the question, so the question is the last of them; with ten messages these are indexes
// 4 to 9.
constexpr qsizetype historyMessages = 6;
constexpr double chatTemperature = 0.7;

// Creation and update time are the same instant, and the message list starts empty.
ConversationSession newSession(const QString &title)
{
    const Timestamp now = Timestamp::now();
    return {QUuid::createUuid(), title, {}, now, now};
}

// Returns -1 when the message is gone, which callers take as "drop the piece" or "nothing to
// remove".
qsizetype indexOfMessage(const ConversationSession &session, const QUuid &id)
{
    // The answer being streamed is almost always the last message.
    for (qsizetype i = session.messages.size() - 1; i >= 0; --i) {
        if (session.messages[i].id == id)
            return i;
    }
    return -1;
}

} // namespace

ConversationViewModel::ConversationViewModel(QObject *parent)
    : QObject(parent)
{}

ConversationViewModel::~ConversationViewModel()
{
    // The streamed answer cannot outlive its screen; what it brought so far is kept.
    if (m_isWaitingResponse) {
        // Cancelling first means no further piece can land after the save below, which keeps the
        // question and the partial answer.
        m_conversationTask.cancel();
        persistConversations();
    }
}

void ConversationViewModel::setSelectedConversationID(const std::optional<QUuid> &id)
{
    if (m_selectedConversationID == id)
        return;
    m_selectedConversationID = id;
    Q_EMIT selectedConversationIDChanged();
}

void ConversationViewModel::setInputMessage(const QString &text)
{
    if (m_inputMessage == text)
        return;
    m_inputMessage = text;
    Q_EMIT inputMessageChanged();
}

void ConversationViewModel::setApiError(const std::optional<QString> &error)
{
    if (m_apiError == error)
        return;
    m_apiError = error;
    Q_EMIT apiErrorChanged();
}

// The answering session is forgotten on every false, even when the flag was already false, so a
// stale id can never make deleteConversation stop a later answer.
void ConversationViewModel::setIsWaitingResponse(bool waiting)
{
    if (!waiting)
        m_answeringSessionID.reset();
    if (m_isWaitingResponse == waiting)
        return;
    m_isWaitingResponse = waiting;
    Q_EMIT isWaitingResponseChanged();
}

void ConversationViewModel::setThinking(const QString &text, bool thinking)
{
    if (m_thinkingText != text) {
        m_thinkingText = text;
        Q_EMIT thinkingTextChanged();
    }
    if (m_isThinking != thinking) {
        m_isThinking = thinking;
        Q_EMIT isThinkingChanged();
    }
}

// Emits even for an identical collection; the growth of a streamed answer never comes here but
// through applyAnswerPiece.
void ConversationViewModel::setConversations(const ConversationCollection &conversations)
{
    m_conversations = conversations;
    Q_EMIT conversationsChanged();
}

std::optional<ReviewResult> ConversationViewModel::reviewResults() const
{
    // A copy of the bound result with the live sessions put back in, since m_reviewResults holds
    // none of its own.
    std::optional<ReviewResult> result = m_reviewResults;
    if (result)
        result->conversations = m_conversations;
    return result;
}

qsizetype ConversationViewModel::indexOfSession(const QUuid &id) const
{
    for (qsizetype i = 0; i < m_conversations.sessions.size(); ++i) {
        if (m_conversations.sessions[i].id == id)
            return i;
    }
    return -1;
}

std::optional<ConversationSession> ConversationViewModel::currentConversation() const
{
    if (!m_selectedConversationID)
        return std::nullopt;
    return m_conversations.getSession(*m_selectedConversationID);
}

void ConversationViewModel::configure(AppState *appState, const QString &contractText,
                                      const ReviewResult &reviewResults)
{
    // The order matters: persistConversations still sees the old m_reviewResultID here, so the
    // partial answer is saved into the review it belongs to.
    if (m_reviewResultID && *m_reviewResultID != reviewResults.id && m_isWaitingResponse) {
        // The answer belongs to the review shown before: stop it and keep what it brought in that
        // review, since its pieces could land nowhere else.
        stopAnswer();
        persistConversations();
    }

    // Computed before the id is overwritten; on the first configure the id is empty, so this is
    // false.
    const bool sameResult = m_reviewResultID == reviewResults.id;
    m_appState = appState;
    m_contractText = contractText;
    m_reviewResults = reviewResults;
    m_reviewResultID = reviewResults.id;
    // The live sessions are m_conversations; the stored copy is emptied so it is never read by
    // mistake.
    m_reviewResults->conversations = {};
    if (sameResult) {
        // This model is the only writer of the result's sessions, so what comes back for the same
        // result is our own save, possibly from before the latest pieces: keep the sessions we have.
        return;
    }

    QList<ConversationSession> sessions = reviewResults.conversations.sessions;
    std::optional<QUuid> selection;
    if (!sessions.isEmpty()) {
        const bool kept =
            m_selectedConversationID && ConversationCollection{sessions}.getSession(*m_selectedConversationID);
        // The old selection survives only if its id is among the new result's sessions; otherwise
        // the first session is chosen.
        selection = kept ? *m_selectedConversationID : sessions.first().id;
    } else {
        // This starting session is not persisted here; it is first written when something else
        // saves.
        sessions.append(newSession(L::firstConversationTitle));
        selection = sessions.first().id;
    }
    setConversations(ConversationCollection{sessions});
    setSelectedConversationID(selection);
}

void ConversationViewModel::createNewConversation()
{
    ConversationCollection sessions = m_conversations;
    // The title counts the existing sessions: with three sessions the new one is "对话4".
    const ConversationSession session = newSession(u"对话"_s + QString::number(qint64(sessions.sessions.size()) + 1));
    sessions.sessions.append(session);
    setConversations(sessions);
    setSelectedConversationID(session.id);
    setInputMessage(QString());
    setApiError(std::nullopt);
    persistConversations();
}

QString ConversationViewModel::titleForQuestion(const QString &question)
{
    // Counts grapheme clusters, so an emoji or a letter with a combining mark counts as one
    // character.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, question);
    qsizetype characters = 0;
    while (finder.toNextBoundary() >= 0) {
        if (++characters == titleCharacters) {
            const qsizetype cut = finder.position();
            // With 25 characters the first 20 plus "..." come back; with exactly 20 the cut equals
            // the length and the question returns unchanged.
            return cut < question.size() ? question.left(cut) + u"..."_s : question;
        }
    }
    return question;
}

void ConversationViewModel::sendMessage()
{
    // A whitespace-only question is ignored and the typed text stays in the field, as it does for
    // every early return below.
    const QString question = m_inputMessage.trimmed();
    if (question.isEmpty())
        return;
    if (!m_selectedConversationID || !m_appState)
        return;
    const qsizetype index = indexOfSession(*m_selectedConversationID);
    if (index < 0)
        return;

    // Cleared only after every check passed, so a question that cannot be sent is not lost.
    setInputMessage(QString());

    ConversationSession session = m_conversations.sessions[index];
    const bool wasEmpty = session.messages.isEmpty();
    const Timestamp now = Timestamp::now();
    session.messages.append({QUuid::createUuid(), u"user"_s, question, QString(), now});
    session.updatedAt = now;
    // Only the first question of a session names it.
    if (wasEmpty)
        session.title = titleForQuestion(question);

    ConversationCollection sessions = m_conversations;
    sessions.sessions[index] = session;
    setConversations(sessions);
    setSelectedConversationID(session.id);

    // The coroutine's task is not awaited; it runs on its own, and the token from the slot is how
    // stopAnswer and the destructor reach it.
    const CancellationToken cancellation = m_conversationTask.start();
    (void)getAIResponse(question, session.id, m_appState, cancellation);
}

QString ConversationViewModel::buildContext() const
{
    // The contract text is always included; the review summary follows only when a result is
    // bound.
    QString context = u"--- 合同原文 ---\n"_s + m_contractText + u"\n\n"_s;
    if (m_reviewResults) {
        const ReviewOutputs &outputs = m_reviewResults->outputs;
        context += u"--- 审核结果摘要 ---\n"_s + u"合同概要：\n"_s + outputs.contractOverview + u"\n\n"_s +
                   u"基础审核：\n"_s + outputs.foundationAudit + u"\n\n"_s + u"业务条款审核：\n"_s +
                   outputs.businessAudit + u"\n\n"_s + u"法律条款审核：\n"_s + outputs.legalAudit + u"\n\n"_s +
                   u"审核总结：\n"_s + outputs.auditSummary + u"\n"_s;
    }
    return context;
}

QCoro::Task<> ConversationViewModel::getAIResponse(QString question, QUuid conversationID, QPointer<AppState> appState,
                                                   CancellationToken cancellation)
{
    // The waiting state is set before any check, so the view reacts at once; a failed check below
    // clears it again.
    setIsWaitingResponse(true);
    setApiError(std::nullopt);
    setThinking(QString(), false);

    const qsizetype index = indexOfSession(conversationID);
    if (index < 0 || !appState) {
        setIsWaitingResponse(false);
        co_return;
    }
    // Recorded so deleteConversation can tell whether it is removing the session this answer
    // streams into.
    m_answeringSessionID = conversationID;

    const QString context = buildContext();
    ConversationSession session = m_conversations.sessions[index];
    const QList<ConversationMessage> history =
        session.messages.mid(qMax<qsizetype>(0, session.messages.size() - historyMessages));

    const Timestamp now = Timestamp::now();
    const AnswerTarget target{conversationID, QUuid::createUuid()};
    // The empty assistant message is announced through setConversations, so the view has a row
    // before the first piece arrives.
    session.messages.append({target.messageID, u"assistant"_s, QString(), QString(), now});
    session.updatedAt = now;
    ConversationCollection sessions = m_conversations;
    sessions.sessions[index] = session;
    setConversations(sessions);

    const Settings settings = appState->settings();
    const Credentials credentials = appState->credentials();
    // A rejected key ends the turn through endWithFailure, which removes the still-empty assistant
    // message and shows the error.
    if (!settings.acceptsAPIKey(credentials.apiKey)) {
        endWithFailure(target, ReviewError::missingAPIKey().errorDescription());
        co_return;
    }

    ReviewService &service = appState->reviewService();
    QList<ChatCompletionPayload::Message> messages = service.buildConversationMessages(question, context, history);

    // The model may be destroyed while the request is awaited; the callbacks and the code after
    // the await check this pointer before touching it.
    QPointer<ConversationViewModel> self(this);
    auto onThinking = [self, cancellation](const QString &piece) {
        if (!self || cancellation.isCancelled())
            return;
        // Thinking pieces accumulate into one text; applyAnswerPiece copies the whole of it into
        // the message each time.
        self->setThinking(self->m_thinkingText + piece, true);
    };
    auto onResponse = [self, cancellation, target](const QString &piece) {
        if (!self || cancellation.isCancelled())
            return;
        self->applyAnswerPiece(target, piece);
    };

    // The failure is held instead of handled in the catch, so the cancellation check below runs
    // first whatever the outcome.
    std::exception_ptr failure;
    try {
        QCoro::Task<void> streaming = service.sendConversationRequestWithStreaming(
            std::move(messages), chatTemperature, settings.provider.reasonerModel, settings, credentials,
            std::move(onThinking), std::move(onResponse), cancellation);
        co_await streaming;
    } catch (...) {
        failure = std::current_exception();
    }
    // A stopped or replaced answer changes nothing more: whoever stopped it has set the state.
    if (!self || cancellation.isCancelled())
        co_return;

    // On success the answer is saved before the waiting state ends.
    if (!failure) {
        setThinking(QString(), false);
        persistConversations();
        setIsWaitingResponse(false);
    } else if (isCancellation(failure)) {
        setApiError(std::nullopt);
        setIsWaitingResponse(false);
    } else {
        endWithFailure(target, failureText(failure));
    }
}

// Writes into the session in place and announces only this message, so one streamed piece neither
// copies every session nor makes views rebuild; a target whose session or message is gone is
// skipped.
void ConversationViewModel::applyAnswerPiece(const AnswerTarget &target, const QString &piece)
{
    const qsizetype sessionIndex = indexOfSession(target.sessionID);
    if (sessionIndex < 0)
        return;
    ConversationSession &session = m_conversations.sessions[sessionIndex];
    const qsizetype messageIndex = indexOfMessage(session, target.messageID);
    if (messageIndex < 0)
        return;
    ConversationMessage &message = session.messages[messageIndex];
    message.content += piece;
    message.thinkingContent = m_thinkingText;
    Q_EMIT messageContentChanged(target.sessionID, target.messageID);
}

// The assistant message is removed only while it is still empty; an answer that failed midway
// keeps the text it brought, and the save comes before the waiting state ends.
void ConversationViewModel::endWithFailure(const AnswerTarget &target, const QString &message)
{
    setApiError(message);
    setThinking(QString(), false);
    const qsizetype sessionIndex = indexOfSession(target.sessionID);
    if (sessionIndex >= 0) {
        const ConversationSession &session = m_conversations.sessions[sessionIndex];
        const qsizetype messageIndex = indexOfMessage(session, target.messageID);
        if (messageIndex >= 0 && session.messages[messageIndex].content.isEmpty()) {
            ConversationCollection sessions = m_conversations;
            sessions.sessions[sessionIndex].messages.removeAt(messageIndex);
            setConversations(sessions);
        }
    }
    persistConversations();
    setIsWaitingResponse(false);
}

// Saves nothing itself; each caller decides whether the stopped turn is written.
void ConversationViewModel::stopAnswer()
{
    m_conversationTask.cancel();
    setIsWaitingResponse(false);
    setThinking(QString(), false);
}

void ConversationViewModel::cancelResponse()
{
    // Read before stopAnswer resets it.
    const bool wasAnswering = m_isWaitingResponse;
    stopAnswer();
    // The question and whatever part of the answer arrived are kept, in the file too: a stopped
    // turn must survive the application being closed right after.
    if (wasAnswering)
        persistConversations();
}

void ConversationViewModel::renameConversation(QUuid id, const QString &title)
{
    const QString newTitle = title.trimmed();
    // A blank title leaves the session untouched.
    if (newTitle.isEmpty())
        return;
    const qsizetype index = indexOfSession(id);
    if (index < 0)
        return;
    ConversationCollection sessions = m_conversations;
    sessions.sessions[index].title = newTitle;
    sessions.sessions[index].updatedAt = Timestamp::now();
    setConversations(sessions);
    persistConversations();
}

void ConversationViewModel::deleteConversation(QUuid id)
{
    // An answer streaming into the deleted session has nowhere to go: stop downloading it.
    if (m_isWaitingResponse && m_answeringSessionID == id)
        stopAnswer();

    ConversationCollection sessions = m_conversations;
    sessions.sessions.removeIf([&](const ConversationSession &session) { return session.id == id; });
    setConversations(sessions);
    // A deleted selected session hands the selection to the first remaining one, or to none when
    // the list is now empty.
    if (m_selectedConversationID == id) {
        setSelectedConversationID(sessions.sessions.isEmpty() ? std::nullopt
                                                              : std::optional<QUuid>(sessions.sessions.first().id));
    }
    persistConversations();
}

void ConversationViewModel::persistConversations()
{
    // Nothing is saved until configure has bound a result.
    if (!m_appState || !m_reviewResultID)
        return;
    QPointer<AppState> appState = m_appState;
    const QUuid id = *m_reviewResultID;
    // The sessions are copied now, so changes made before the timer fires do not slip into this
    // save; the guarded pointer drops the save if the application state is gone by then.
    const ConversationCollection copy = m_conversations;
    // Run from the event loop: the history's change signal must not reach the screens in the
    // middle of one of our own changes.
    QTimer::singleShot(0, &appState->historyController(), [appState, id, copy] {
        if (!appState)
            return;
        (void)appState->historyController().updateReviewResult(
            id, [copy](ReviewResult &result) { result.conversations = copy; });
    });
}
