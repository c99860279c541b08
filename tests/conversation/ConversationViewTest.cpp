/*
 * Drives a real, shown ConversationView through a fixture-backed view model, and checks the text
 * rules of MessageDocument and SessionListModel on their own. Screen tests find widgets by object
 * name, work them with QTest clicks and keys, and swap the fake chat service's handler to choose
 * how an answer arrives. L::current is one global language setting that tests change, so each
 * screen test restores Chinese in the fixture's destructor and the document test resets it itself.
 */
#include "conversation/ConversationView.h"
#include "ConversationFixture.h"
#include "conversation/ConversationViewModel.h"
#include "conversation/MessageDocument.h"
#include "conversation/SessionListModel.h"
#include "core/L.h"
#include "look/ExternalLinks.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QToolButton>

#include "look/IconLabel.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A generous upper bound for qWaitFor: answers arrive asynchronously, and a wait that runs out
// fails the ASSERT or EXPECT around it.
constexpr int waitLimitMs = 20000;

// Each message gets a fresh id and the current time, so two messages with equal content are still
// distinct.
ConversationMessage message(const QString &role, const QString &content)
{
    return {QUuid::createUuid(), role, content, QString(), Timestamp::now()};
}

class ConversationScreen : public ::testing::Test
{
protected:
    // The view is configured and then shown, and the test waits for exposure, so isVisible()
    // checks report what is really on screen.
    ConversationScreen()
    {
        view.resize(1000, 640);
        model.configure(&app.appState(), u"合同正文"_s, app.storedResult());
        view.show();
        (void)QTest::qWaitForWindowExposed(&view);
    }
    // Restores the global language that a test may have switched, so it does not leak into later
    // tests.
    ~ConversationScreen() override { L::current = AppLanguage::chinese; }

    // A missing widget is reported by name as a non-fatal failure, and the pointer is returned as
    // found.
    template <typename T> T *find(const QString &name) const
    {
        T *widget = view.findChild<T *>(name);
        EXPECT_NE(widget, nullptr) << name.toStdString();
        return widget;
    }

    ConversationFixture app;
    ConversationViewModel model;
    // Members are built in declaration order, so app and model exist before the view that takes
    // references to both.
    ConversationView view{model, &app.appState()};
};

} // namespace

TEST_F(ConversationScreen, typingAndReturnSendsAndTheButtonStopsTheAnswer)
{
    auto *field = find<QPlainTextEdit>(u"questionField"_s);
    auto *send = find<QToolButton>(u"sendButton"_s);
    EXPECT_TRUE(find<QWidget>(u"conversationEmptyState"_s)->isVisible());
    EXPECT_FALSE(send->isEnabled());
    // The send button's tooltip names both keys: Return sends and Shift+Return breaks the line.
    EXPECT_EQ(send->toolTip(), u"发送消息 (Return)\n换行 (Shift+Return)"_s);
    // Under the question, where it goes: the fake service is on this machine.
    EXPECT_EQ(find<IconLabel>(u"chatDestinationLabel"_s)->text(), u"本机模型：合同不会离开这台电脑"_s);

    // A suggestion fills the field and sends nothing.
    QTest::mouseClick(find<QPushButton>(u"suggestionButton1"_s), Qt::LeftButton);
    EXPECT_EQ(field->toPlainText(), u"这份合同的付款节点和付款风险是什么？"_s);
    EXPECT_TRUE(send->isEnabled());
    EXPECT_EQ(app.chat().requestCount(), 0);

    field->clear();
    QTest::keyClicks(field, u"   "_s);
    // Only whitespace counts as empty, so the send button stays disabled.
    EXPECT_FALSE(send->isEnabled());
    field->clear();
    QTest::keyClicks(field, u"first line"_s);
    QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(field, u"second"_s);
    EXPECT_EQ(field->toPlainText(), u"first line\nsecond"_s);

    // A stalling answer delivers "部分" and never finishes, so the view stays waiting and the send
    // button works as a stop button.
    app.chat().setHandler([](const auto &) { return ConversationFixture::stallingAnswer(u"部分"_s); });
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(field->toPlainText(), QString());
    EXPECT_FALSE(field->isEnabled());
    EXPECT_EQ(send->toolTip(), u"停止生成"_s);
    EXPECT_TRUE(send->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return app.chat().requestCount() == 1; }, waitLimitMs));
    EXPECT_TRUE(find<QListView>(u"conversationMessageList"_s)->isVisible());

    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return view.viewModel().currentConversation()->messages.last().content == u"部分"_s; }, waitLimitMs));
    // Clicking while waiting stops the answer; the partial text stays as the last message and the
    // field is usable again.
    QTest::mouseClick(send, Qt::LeftButton);
    EXPECT_FALSE(view.viewModel().isWaitingResponse());
    EXPECT_EQ(send->toolTip(), u"发送消息 (Return)\n换行 (Shift+Return)"_s);
    EXPECT_TRUE(field->isEnabled());
    EXPECT_EQ(view.viewModel().currentConversation()->messages.last().content, u"部分"_s);
    // The title is the whole first question, line break included.
    EXPECT_EQ(view.viewModel().currentConversation()->title, u"first line\nsecond"_s);
}

TEST_F(ConversationScreen, jumpButtonAppearsWhenScrolledUpAndBringsTheEndBack)
{
    ReviewResult result = app.storedResult();
    // A new id makes this a different review from the stored one.
    result.id = QUuid::createUuid(); // another review, with a long chat
    ConversationSession session{QUuid::createUuid(), u"长对话"_s, {}, Timestamp::now(), Timestamp::now()};
    for (int i = 0; i < 80; ++i)
        session.messages.append(
            message(i % 2 ? u"assistant"_s : u"user"_s, u"第 %1 条消息\n\n- 要点\n- 要点"_s.arg(i)));
    result.conversations.sessions = {session};
    // Reconfiguring with 80 messages of several lines each makes the list taller than the view, so
    // the scroll bar gets a range.
    model.configure(&app.appState(), u"合同正文"_s, result);

    auto *list = find<QListView>(u"conversationMessageList"_s);
    auto *jump = find<QToolButton>(u"jumpToLatestButton"_s);
    QScrollBar *bar = list->verticalScrollBar();
    // Waits until layout has settled and the list sits at its end, which is where a freshly shown
    // chat starts.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->maximum() > 0 && bar->value() == bar->maximum(); }, waitLimitMs));
    EXPECT_TRUE(view.isAtBottom());
    EXPECT_FALSE(jump->isVisible());

    // Thirty pixels short of the end still counts as the bottom, so the jump button stays hidden.
    bar->setValue(bar->maximum() - 30); // within the slack
    EXPECT_TRUE(view.isAtBottom());
    EXPECT_FALSE(jump->isVisible());
    bar->setValue(0);
    EXPECT_FALSE(view.isAtBottom());
    EXPECT_TRUE(jump->isVisible());
    EXPECT_EQ(jump->text(), u"跳到最新"_s);

    // Scrolled up, a new question does not pull the list down.
    app.chat().setHandler([](const auto &) { return ConversationFixture::streamedAnswer({}, {u"好"_s}); });
    view.viewModel().setInputMessage(u"再问一次"_s);
    view.viewModel().sendMessage();
    // A fixed 300 ms gives the streamed answer time to arrive; afterwards the list must still be
    // more than 40 px from its end.
    QTest::qWait(300);
    EXPECT_LT(bar->value(), bar->maximum() - 40);

    QTest::mouseClick(jump, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->value() == bar->maximum(); }, waitLimitMs));
    // The button hides only after the list is back at its end, which can happen after the scroll
    // value reaches the maximum.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !jump->isVisible(); }, waitLimitMs));
}

TEST_F(ConversationScreen, headerAndSessionListFollowTheModel)
{
    L::current = AppLanguage::english;
    view.viewModel().deleteConversation(view.viewModel().conversations().sessions.first().id);
    EXPECT_EQ(find<QLabel>(u"conversationHeader"_s)->text(), u"Conversation"_s);
    view.viewModel().createNewConversation();
    // A new conversation's title is "对话1" even in English, while the header for no conversation
    // follows the language.
    EXPECT_EQ(find<QLabel>(u"conversationHeader"_s)->text(), u"对话1"_s);
    auto *sessions = find<QListView>(u"conversationSessionList"_s);
    EXPECT_EQ(sessions->model()->rowCount(), 1);
    EXPECT_EQ(sessions->model()->index(0, 0).data(SessionListModel::PreviewRole).toString(), u"0 messages"_s);
}

TEST(ConversationText, messageContentRules)
{
    MessageDocument document;
    struct Case {
        AppLanguage language;
        QString content;
        QString plainText;
    };
    // The cases cover blank content, which shows a placeholder in the current language; CRLF
    // paragraphs, which become a single line break in plain text; HTML tags, which are shown as
    // literal text; and fenced code, which keeps its inner blank line.
    const QList<Case> cases = {
        {AppLanguage::chinese, u" \n "_s, u"（AI正在准备内容）"_s},
        {AppLanguage::english, QString(), u"(AI is preparing content)"_s},
        {AppLanguage::chinese, u"第一段\r\n\r\n第二段"_s, u"第一段\n第二段"_s},
        {AppLanguage::chinese, u"<b>bold</b> <script>x()</script>"_s, u"<b>bold</b> <script>x()</script>"_s},
        {AppLanguage::chinese, u"```\ncode\n\nmore\n```"_s, u"code\n\nmore"_s},
    };
    for (const Case &c : cases) {
        L::current = c.language;
        document.setContent(c.content);
        EXPECT_EQ(document.toPlainText().trimmed(), c.plainText) << c.content.toStdString();
    }
    L::current = AppLanguage::chinese;

    document.setContent(
        u"[a](javascript:alert(1)) [b](file:///etc/passwd) [c](https://example.com) ![i](file:///etc/passwd)"_s);
    QStringList openable;
    // Collects every anchor in the document that ExternalLinks::mayOpen accepts; of the three
    // links and one image, only the https link passes.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QString href = it.fragment().charFormat().anchorHref();
            if (!href.isEmpty() && ExternalLinks::mayOpen(QUrl(href)))
                openable.append(href);
        }
    }
    EXPECT_EQ(openable, QStringList{u"https://example.com"_s});
    EXPECT_TRUE(ExternalLinks::mayOpen(QUrl(u"mailto:legal@example.com"_s)));
}

TEST(ConversationText, searchMatchesTitleOrLastMessage)
{
    ConversationSession rent{QUuid::createUuid(), u"租金"_s, {message(u"user"_s, u"Deposit?"_s)}, {}, {}};
    ConversationSession empty{QUuid::createUuid(), u"Other"_s, {}, {}, {}};
    ConversationSession older{
        QUuid::createUuid(), u"x"_s, {message(u"user"_s, u"deposit"_s), message(u"assistant"_s, u"no"_s)}, {}, {}};
    const QList<ConversationSession> all = {rent, empty, older};
    const auto titles = [](const QList<ConversationSession> &sessions) {
        QStringList list;
        for (const ConversationSession &s : sessions)
            list.append(s.title);
        return list;
    };
    // A blank query keeps every session in order. Matching ignores case and checks the title or
    // the last message only, so "older" is skipped: its last message is "no", even though an
    // earlier one says "deposit".
    EXPECT_EQ(titles(SessionListModel::filteredSessions(all, u"  "_s)), (QStringList{u"租金"_s, u"Other"_s, u"x"_s}));
    EXPECT_EQ(titles(SessionListModel::filteredSessions(all, u"DEPOSIT"_s)), QStringList{u"租金"_s});
    EXPECT_EQ(titles(SessionListModel::filteredSessions(all, u"oth"_s)), QStringList{u"Other"_s});

    ConversationSession stopped{
        QUuid::createUuid(), u"s"_s, {message(u"user"_s, u"q"_s), message(u"assistant"_s, u""_s)}, {}, {}};
    // With an empty last message the preview falls back to a count of messages, in the current
    // language.
    EXPECT_EQ(SessionListModel::previewText(stopped), u"2 条消息"_s);
    EXPECT_EQ(SessionListModel::previewText(rent), u"Deposit?"_s);
}
