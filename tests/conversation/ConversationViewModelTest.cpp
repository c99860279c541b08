/*
 * Drives ConversationViewModel against the fixture's started application and fake chat service.
 * Each test configures the model with the stored review and its contract text, gives the fake
 * service a handler that decides how it answers, asks questions, then waits on the model's waiting
 * flag or polls history.json until the expected session is written. The checks cover session
 * titles, streamed reasoning and answer text, the window of messages sent, service failures,
 * stopping and deleting mid-answer, and session management. The fixture member is declared before
 * the model, so it is built first and destroyed last.
 */
#include "conversation/ConversationViewModel.h"
#include "ConversationFixture.h"
#include "core/L.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Upper bound for every wait in these tests, twenty seconds.
constexpr int waitLimitMs = 20000;

class ConversationModel : public ::testing::Test
{
protected:
    ConversationModel() { configure(); }
    // One test switches the language to English; this puts Chinese back for the next test.
    ~ConversationModel() override { L::current = AppLanguage::chinese; }

    // The contract text matches what the fixture stored with the result.
    void configure() { model.configure(&app.appState(), u"第一条 租金每月 5,000 元。"_s, app.storedResult()); }

    void ask(const QString &question)
    {
        model.setInputMessage(question);
        model.sendMessage();
    }
    bool waitUntilAnswered() const
    {
        // Runs the event loop until the model stops waiting; false if the limit passes first.
        return QTest::qWaitFor([&] { return !model.isWaitingResponse(); }, waitLimitMs);
    }
    // Requires a selected session; the dereference is unchecked.
    ConversationSession current() const { return *model.currentConversation(); }
    QStringList contents(const ConversationSession &session) const
    {
        // Each message as "role:content", for example "user:问题", so whole sessions compare as
        // string lists.
        QStringList texts;
        for (const ConversationMessage &message : session.messages)
            texts.append(message.role + u':' + message.content);
        return texts;
    }
    // Waits until history.json holds this session of the result with the given message texts.
    bool waitForStored(const QUuid &resultID, const QUuid &sessionID, const QStringList &texts) const
    {
        // Polls the file each time the loop runs, since the model writes asynchronously.
        return QTest::qWaitFor(
            [&] {
                const std::optional<ReviewResult> stored = app.resultInFile(resultID);
                if (!stored)
                    return false;
                const std::optional<ConversationSession> session = stored->conversations.getSession(sessionID);
                return session && contents(*session) == texts;
            },
            waitLimitMs);
    }

    ConversationFixture app;
    ConversationViewModel model;
};

} // namespace

TEST_F(ConversationModel, configuringAResultWithoutSessionsGivesOneUnsavedFirstSession)
{
    // A result without sessions gets exactly one, titled 对话1 and empty.
    ASSERT_EQ(model.conversations().sessions.size(), 1);
    EXPECT_EQ(current().title, u"对话1"_s);
    EXPECT_TRUE(current().messages.isEmpty());
    EXPECT_EQ(model.reviewResults()->conversations, model.conversations());
    // After a short wait the file still has no sessions: the new first session is not written
    // until it is used.
    QTest::qWait(50);
    EXPECT_TRUE(app.resultInFile(app.storedResult().id)->conversations.sessions.isEmpty());

    // Configured again with a result that has sessions, a selection still present is kept.
    ReviewResult result = app.storedResult();
    model.createNewConversation();
    result.conversations = model.conversations();
    const QUuid second = result.conversations.sessions[1].id;
    // The new session was selected when created; configuring with a result that contains it keeps
    // that selection.
    model.configure(&app.appState(), QString(), result);
    EXPECT_EQ(model.selectedConversationID(), second);
    // An older stored copy of the same result (here: before both sessions) does not replace them.
    model.configure(&app.appState(), QString(), app.storedResult());
    EXPECT_EQ(model.conversations(), result.conversations);
    EXPECT_EQ(model.selectedConversationID(), second);
}

TEST_F(ConversationModel, titlesComeFromTheFirstTrimmedQuestion)
{
    struct Case {
        QString question;
        QString title;
    };
    // Titles are the trimmed question up to twenty characters; longer ones are cut to twenty plus
    // "...". Twenty-one accented letters are forty-two UTF-16 units, yet the cut keeps twenty
    // whole pairs, so counting is by user-perceived characters.
    const QList<Case> cases = {
        {u"  \n付款期限是多久？\n "_s, u"付款期限是多久？"_s},
        {u"12345678901234567890"_s, u"12345678901234567890"_s},
        {u"123456789012345678901"_s, u"12345678901234567890..."_s},
        // Twenty user-perceived characters, each a letter with a combining accent.
        {QString(u"e\u0301"_s).repeated(21), QString(u"e\u0301"_s).repeated(20) + u"..."_s},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ConversationViewModel::titleForQuestion(c.question.trimmed()), c.title) << c.question.toStdString();

    app.chat().setHandler([](const auto &) { return ConversationFixture::streamedAnswer({}, {u"好"_s}); });
    // The rename happens before any question, so the first question's title replaces it.
    model.renameConversation(current().id, u"我的名字"_s);
    ask(u"  \n付款期限是多久？\n "_s);
    EXPECT_EQ(model.inputMessage(), QString());
    EXPECT_EQ(current().title, u"付款期限是多久？"_s); // a rename before the first question is replaced
    EXPECT_EQ(current().messages.first().content, u"付款期限是多久？"_s);
    ASSERT_TRUE(waitUntilAnswered());
    // Only the first question sets the title; the second leaves it.
    ask(u"第二个问题"_s);
    ASSERT_TRUE(waitUntilAnswered());
    EXPECT_EQ(current().title, u"付款期限是多久？"_s);

    // Blanks only: nothing is sent and the text stays.
    model.setInputMessage(u" \n\t"_s);
    model.sendMessage();
    EXPECT_EQ(model.inputMessage(), u" \n\t"_s);
    // Four messages: two questions and their two answers; the blank input added nothing.
    EXPECT_EQ(current().messages.size(), 4);
}

TEST_F(ConversationModel, answerStreamsInAndTheSessionsAreStoredWhenItEnds)
{
    app.chat().setHandler([](const auto &) {
        return ConversationFixture::streamedAnswer({u"先看第一条，"_s, u"租金条款写明了金额和周期。"_s},
                                                   {u"租金为每月"_s, u" **5,000** 元。"_s});
    });
    // Spies are set before asking, so the first change of the thinking flag is seen.
    QSignalSpy thinking(&model, &ConversationViewModel::isThinkingChanged);
    QSignalSpy pieces(&model, &ConversationViewModel::messageContentChanged);
    ask(u"租金是多少？"_s);
    EXPECT_TRUE(model.isWaitingResponse());
    ASSERT_TRUE(waitUntilAnswered());

    EXPECT_EQ(model.apiError(), std::nullopt);
    EXPECT_FALSE(model.isThinking());
    EXPECT_EQ(model.thinkingText(), QString());
    // Expects at least an on and an off; the first emission carries no arguments.
    ASSERT_GE(thinking.size(), 2); // on with the reasoning, off at the end
    EXPECT_TRUE(thinking.first().isEmpty());
    EXPECT_GE(pieces.size(), 2);
    const ConversationSession session = current();
    ASSERT_EQ(session.messages.size(), 2);
    const ConversationMessage &answer = session.messages[1];
    EXPECT_EQ(answer.role, u"assistant"_s);
    EXPECT_EQ(answer.content, u"租金为每月 **5,000** 元。"_s);
    // Reasoning pieces join into thinkingContent and answer pieces into content, although
    // five-byte chunks split their characters.
    EXPECT_EQ(answer.thinkingContent, u"先看第一条，租金条款写明了金额和周期。"_s);

    const FakeChatService::Request request = app.chat().requests().first();
    EXPECT_EQ(request.json.value(u"model"_s).toString(), u"reasoner-under-test"_s);
    EXPECT_DOUBLE_EQ(request.json.value(u"temperature"_s).toDouble(), 0.7);
    // The system prompt ends with the contract text and then the overview, foundation, business,
    // legal and summary outputs under fixed headings; the "flow" and "findings" outputs do not
    // appear.
    EXPECT_TRUE(request.systemContent().endsWith(
        u"--- 合同原文 ---\n第一条 租金每月 5,000 元。\n\n--- 审核结果摘要 ---\n合同概要：\n概要 overview\n\n"
        u"基础审核：\n基础 foundation\n\n业务条款审核：\n业务 business\n\n法律条款审核：\n法律 legal\n\n"
        u"审核总结：\n总结 summary\n"_s));

    EXPECT_TRUE(waitForStored(app.storedResult().id, session.id,
                              {u"user:租金是多少？"_s, u"assistant:租金为每月 **5,000** 元。"_s}));
    EXPECT_EQ(app.resultInFile(app.storedResult().id)->conversations.sessions.first().messages[1].thinkingContent,
              answer.thinkingContent);
}

TEST_F(ConversationModel, requestCarriesTheLastSixMessagesAndTheQuestionAgain)
{
    int turn = 0;
    // Numbers answers 答1, 答2 and so on, so the sent history shows which turns were kept.
    app.chat().setHandler(
        [&](const auto &) { return ConversationFixture::streamedAnswer({}, {u"答"_s + QString::number(++turn)}); });
    // Four full turns leave eight messages before the fifth question.
    for (int i = 1; i <= 4; ++i) {
        ask(u"问"_s + QString::number(i));
        ASSERT_TRUE(waitUntilAnswered());
    }
    ask(u"问5"_s);
    ASSERT_TRUE(waitUntilAnswered());

    const QJsonArray messages = app.chat().requests().last().json.value(u"messages"_s).toArray();
    QStringList sent;
    for (const QJsonValue &message : messages)
        sent.append(message[u"role"_s].toString() + u':' + message[u"content"_s].toString().left(2));
    // The window is taken after 问5 is added, so it is the last of six messages (答2 to 问5) and is
    // then sent again as the question: 1 system + 6 + 1 = 8.
    ASSERT_EQ(messages.size(), 8);
    EXPECT_EQ(messages.first()[u"role"_s].toString(), u"system"_s);
    EXPECT_EQ(sent.mid(1), (QStringList{u"assistant:答2"_s, u"user:问3"_s, u"assistant:答3"_s, u"user:问4"_s,
                                        u"assistant:答4"_s, u"user:问5"_s, u"user:问5"_s}));
    // The context built for the session of eight messages (plus the question) is the same text.
    EXPECT_TRUE(messages.first()[u"content"_s].toString().endsWith(model.buildContext()));
}

TEST_F(ConversationModel, missingKeyKeepsTheQuestionShowsTheBannerAndLeavesNoEmptyAnswer)
{
    L::current = AppLanguage::english;
    // A key of blanks counts as no key.
    app.setApiKey(u"  \n"_s);
    ask(u"Is the deposit refundable?"_s);
    ASSERT_TRUE(waitUntilAnswered());
    // The banner text follows the current language, English here.
    EXPECT_EQ(model.apiError(), u"Please fill in a valid API Key in Settings first."_s);
    EXPECT_EQ(contents(current()), QStringList{u"user:Is the deposit refundable?"_s});
    // No request reaches the service, and no empty answer is left behind.
    EXPECT_EQ(app.chat().requestCount(), 0);
    EXPECT_TRUE(waitForStored(app.storedResult().id, current().id, {u"user:Is the deposit refundable?"_s}));
}

TEST_F(ConversationModel, serviceErrorRemovesTheEmptyAnswerAndShowsItsText)
{
    // An HTTP 503 with an empty JSON body.
    app.chat().setHandler([](const auto &) { return FakeChatService::Response::json(503, "{}"); });
    ask(u"问题"_s);
    ASSERT_TRUE(waitUntilAnswered());
    // The banner names the HTTP status.
    EXPECT_EQ(model.apiError(), u"服务返回错误：HTTP 503。"_s);
    EXPECT_EQ(contents(current()), QStringList{u"user:问题"_s});
    EXPECT_TRUE(waitForStored(app.storedResult().id, current().id, {u"user:问题"_s}));

    // Setting no error clears the banner.
    model.setApiError(std::nullopt); // the banner's Dismiss
    EXPECT_EQ(model.apiError(), std::nullopt);
}

TEST_F(ConversationModel, stopBeforeAnyTextKeepsAnEmptyAnswerAndEndsTheTransfer)
{
    // The request is received but never answered.
    FakeChatService::Response silent;
    silent.neverAnswer = true;
    app.chat().setHandler([&](const auto &) { return silent; });
    ask(u"问题"_s);
    // Waits until the request is open, so cancelling interrupts a live transfer.
    ASSERT_TRUE(QTest::qWaitFor([&] { return app.chat().inFlight() == 1; }, waitLimitMs));
    // Cancelling clears the waiting flag at once.
    model.cancelResponse();
    EXPECT_FALSE(model.isWaitingResponse());
    EXPECT_EQ(model.apiError(), std::nullopt);
    // Unlike a failure, stopping keeps the empty answer.
    EXPECT_EQ(contents(current()), (QStringList{u"user:问题"_s, u"assistant:"_s}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return app.chat().inFlight() == 0; }, waitLimitMs));
    // The stopped turn is in the file, so closing the application now loses nothing.
    EXPECT_TRUE(waitForStored(app.storedResult().id, current().id, {u"user:问题"_s, u"assistant:"_s}));
    // After a short pause the aborted transfer has still raised no error.
    QTest::qWait(50);
    EXPECT_EQ(model.apiError(), std::nullopt);
}

TEST_F(ConversationModel, stopMidAnswerKeepsThePartialText)
{
    app.chat().setHandler([](const auto &) { return ConversationFixture::stallingAnswer(u"部分答案"_s); });
    ask(u"问题"_s);
    // Waits until the partial piece is on screen before stopping.
    ASSERT_TRUE(QTest::qWaitFor([&] { return current().messages.last().content == u"部分答案"_s; }, waitLimitMs));
    model.cancelResponse();
    EXPECT_TRUE(QTest::qWaitFor([&] { return app.chat().inFlight() == 0; }, waitLimitMs));
    EXPECT_EQ(contents(current()), (QStringList{u"user:问题"_s, u"assistant:部分答案"_s}));
    EXPECT_TRUE(waitForStored(app.storedResult().id, current().id, {u"user:问题"_s, u"assistant:部分答案"_s}));
}

TEST_F(ConversationModel, deletingTheAnsweringSessionDropsItsPiecesAndStopsTheTransfer)
{
    model.createNewConversation();
    // createNewConversation selected the new session, so the question goes there and index 0 is
    // the earlier one.
    const QUuid other = model.conversations().sessions[0].id;
    FakeChatService::Response response = ConversationFixture::stallingAnswer(u"第一段"_s);
    // A further chunk carries a late piece and [DONE], so pieces could still come after the
    // session is deleted.
    response.stall = false;
    response.chunks.append({300, ConversationFixture::answerEvent(u"迟到的段落"_s) + "\ndata: [DONE]\n"});
    app.chat().setHandler([&](const auto &) { return response; });
    ask(u"问题"_s);
    const QUuid answering = current().id;
    ASSERT_TRUE(QTest::qWaitFor([&] { return current().messages.last().content == u"第一段"_s; }, waitLimitMs));

    // Deleting the answering session ends the wait and selects the remaining session.
    model.deleteConversation(answering);
    EXPECT_FALSE(model.isWaitingResponse());
    EXPECT_EQ(model.selectedConversationID(), other);
    EXPECT_TRUE(QTest::qWaitFor([&] { return app.chat().inFlight() == 0; }, waitLimitMs));
    // Leaves time for any late piece to arrive before the remaining session is checked.
    QTest::qWait(400);
    ASSERT_EQ(model.conversations().sessions.size(), 1);
    // No piece from the deleted session's answer reached the remaining session.
    EXPECT_TRUE(model.conversations().sessions.first().messages.isEmpty());
    EXPECT_EQ(model.apiError(), std::nullopt);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const std::optional<ReviewResult> stored = app.resultInFile(app.storedResult().id);
            return stored && stored->conversations == model.conversations();
        },
        waitLimitMs));
}

TEST_F(ConversationModel, configuringAnotherResultMidAnswerKeepsTheAnswerInItsOwnReview)
{
    app.chat().setHandler([](const auto &) { return ConversationFixture::stallingAnswer(u"第一段"_s); });
    ask(u"问题"_s);
    const QUuid session = current().id;
    ASSERT_TRUE(QTest::qWaitFor([&] { return current().messages.last().content == u"第一段"_s; }, waitLimitMs));

    ReviewResult other = app.storedResult();
    other.id = QUuid::createUuid();
    // Configuring a different result mid-answer ends the transfer and starts from a fresh session.
    model.configure(&app.appState(), u"另一份合同"_s, other);
    EXPECT_FALSE(model.isWaitingResponse());
    EXPECT_TRUE(QTest::qWaitFor([&] { return app.chat().inFlight() == 0; }, waitLimitMs));
    EXPECT_EQ(contents(current()), QStringList());
    EXPECT_NE(current().id, session);
    // The first review keeps the question and the part of the answer that arrived.
    EXPECT_TRUE(waitForStored(app.storedResult().id, session, {u"user:问题"_s, u"assistant:第一段"_s}));
}

TEST_F(ConversationModel, renamingDeletingAndCreatingSessions)
{
    const QUuid first = current().id;
    // A blank name is ignored and the title stays.
    model.renameConversation(first, u"  \n "_s);
    EXPECT_EQ(current().title, u"对话1"_s);
    // An unknown id changes nothing.
    model.renameConversation(QUuid::createUuid(), u"无此对话"_s);
    // Names are trimmed before use.
    model.renameConversation(first, u"  租金问题 "_s);
    EXPECT_EQ(current().title, u"租金问题"_s);

    model.createNewConversation();
    EXPECT_EQ(current().title, u"对话2"_s);
    model.deleteConversation(first);
    // One session is left, so the new one is again 对话2: titles are numbered from the session
    // count, not a running counter.
    model.createNewConversation();
    ASSERT_EQ(model.conversations().sessions.size(), 2);
    EXPECT_EQ(model.conversations().sessions[0].title, u"对话2"_s);
    EXPECT_EQ(model.conversations().sessions[1].title, u"对话2"_s);

    model.setSelectedConversationID(model.conversations().sessions[1].id);
    // Deleting the selected last session selects the one before it.
    model.deleteConversation(model.conversations().sessions[1].id);
    EXPECT_EQ(model.selectedConversationID(), model.conversations().sessions[0].id);
    model.deleteConversation(model.conversations().sessions[0].id);
    // With no sessions left, nothing is selected.
    EXPECT_EQ(model.selectedConversationID(), std::nullopt);
    EXPECT_TRUE(model.conversations().sessions.isEmpty());
    // With no session to hold it, the question is not sent and stays in the input.
    ask(u"没有对话时"_s);
    EXPECT_EQ(model.inputMessage(), u"没有对话时"_s);
    // The file ends with an empty session list.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const std::optional<ReviewResult> stored = app.resultInFile(app.storedResult().id);
            return stored && stored->conversations.sessions.isEmpty();
        },
        waitLimitMs));
}

TEST_F(ConversationModel, errorSentInsideTheStreamKeepsThePartialAnswerAndShowsTheServiceMessage)
{
    app.chat().setHandler([](const auto &) {
        // The second event carries an error object instead of a delta.
        return FakeChatService::Response::sse(
            {ConversationFixture::answerEvent(u"部分答案"_s), R"(data: {"error": {"message": "upstream overloaded"}})"},
            "\n", 5, 1);
    });
    ask(u"问题"_s);
    ASSERT_TRUE(waitUntilAnswered());
    // The service's own message is shown, and the partial answer stays in place.
    EXPECT_EQ(model.apiError(), u"upstream overloaded"_s);
    EXPECT_EQ(contents(current()), (QStringList{u"user:问题"_s, u"assistant:部分答案"_s}));
    EXPECT_TRUE(waitForStored(app.storedResult().id, current().id, {u"user:问题"_s, u"assistant:部分答案"_s}));
}

TEST_F(ConversationModel, streamWithoutAnswerTextIsAFailureNotAnEmptyAnswer)
{
    // A reasoning-only stream, a non-streaming JSON reply, and an HTML page: none carries answer
    // text.
    const QList<FakeChatService::Response> answers = {
        ConversationFixture::streamedAnswer({u"只有推理，没有回答内容的一段思考文字。"_s}, {}),
        FakeChatService::Response::json(200, R"({"choices":[{"message":{"content":"not a stream"}}]})"),
        [] {
            FakeChatService::Response page = FakeChatService::Response::json(200, "<html><body>login</body></html>");
            page.contentType = "text/html";
            return page;
        }(),
    };
    for (const FakeChatService::Response &answer : answers) {
        // The handler refers to the loop's current answer, which stays valid while this iteration
        // waits.
        app.chat().setHandler([&](const auto &) { return answer; });
        ask(u"问题"_s);
        ASSERT_TRUE(waitUntilAnswered());
        ASSERT_TRUE(model.apiError().has_value());
        EXPECT_FALSE(model.apiError()->isEmpty());
        EXPECT_FALSE(model.isThinking());
        // Each failure removes the empty answer, so the session ends with the question just asked.
        EXPECT_EQ(current().messages.last().role, u"user"_s);
        EXPECT_EQ(current().messages.last().content, u"问题"_s);
    }
}
