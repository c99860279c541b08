#include "conversation/MessageRowDelegate.h"
#include "conversation/MessageListModel.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyleOptionViewItem>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

ConversationMessage message(const QString &role, const QString &content)
{
    return {QUuid::createUuid(), role, content, QString(), Timestamp::now()};
}

ConversationSession session(QList<ConversationMessage> messages)
{
    ConversationSession result;
    result.id = QUuid::createUuid();
    result.title = u"会话"_s;
    result.messages = std::move(messages);
    return result;
}

// Lays out every row the way the list asks for heights, which fills the delegate's cache.
void measureAll(const MessageListModel &model, const MessageRowDelegate &delegate)
{
    const QStyleOptionViewItem option;
    for (int row = 0; row < model.rowCount(); ++row)
        (void)delegate.sizeHint(option, model.index(row));
}

// Layouts of messages that left the list must not stay cached: a long chat whose sessions are
// deleted or switched would otherwise keep every laid-out document it ever showed.
TEST(MessageRowDelegate, cacheKeepsOnlyMessagesStillInTheList)
{
    MessageListModel model;
    MessageRowDelegate delegate;
    ConversationSession first = session({message(u"user"_s, u"问题一"_s), message(u"assistant"_s, u"回答一"_s),
                                         message(u"user"_s, u"问题二"_s), message(u"assistant"_s, u"回答二"_s)});
    model.setSession(first);
    model.setThinking(true);
    measureAll(model, delegate);
    EXPECT_EQ(delegate.cachedLayoutCount(), 4);

    // The thinking row has no layout of its own; taking it away drops nothing.
    model.setThinking(false);
    EXPECT_EQ(delegate.cachedLayoutCount(), 4);

    // The last turn is taken back (same session, shorter list).
    first.messages.resize(2);
    model.setSession(first);
    EXPECT_EQ(delegate.cachedLayoutCount(), 2);

    // Another session replaces the rows; only its own messages are laid out from then on.
    const ConversationSession second = session({message(u"user"_s, u"另一个问题"_s)});
    model.setSession(second);
    EXPECT_EQ(delegate.cachedLayoutCount(), 0);
    measureAll(model, delegate);
    EXPECT_EQ(delegate.cachedLayoutCount(), 1);

    model.setSession(std::nullopt);
    EXPECT_EQ(delegate.cachedLayoutCount(), 0);
}

// A delegate moved to another model forgets the first one: its removals no longer reach the cache.
TEST(MessageRowDelegate, followsTheModelWhoseRowsItDraws)
{
    MessageListModel shown;
    MessageListModel other;
    MessageRowDelegate delegate;
    shown.setSession(session({message(u"user"_s, u"问题"_s)}));
    other.setSession(session({message(u"user"_s, u"Question"_s), message(u"assistant"_s, u"Answer"_s)}));
    measureAll(shown, delegate);
    measureAll(other, delegate);
    EXPECT_EQ(delegate.cachedLayoutCount(), 2);
    shown.setSession(std::nullopt);
    EXPECT_EQ(delegate.cachedLayoutCount(), 2);
}

// Draws one row at its exact height on the list's background the way the list does, into an image
// of its own.
QImage drawnRow(const MessageRowDelegate &delegate, const QModelIndex &index, const QPalette &palette)
{
    QStyleOptionViewItem option;
    option.palette = palette;
    option.font = QApplication::font();
    (void)delegate.measure(option, index);
    option.rect = QRect(QPoint(0, 0), delegate.sizeHint(option, index));
    QImage image(option.rect.size(), QImage::Format_RGB32);
    image.fill(palette.color(QPalette::Window));
    QPainter painter(&image);
    delegate.paint(&painter, option, index);
    return image;
}

// A block drawn from its picture looks exactly like the block drawn directly (as the growing answer
// is): on the answer's background and on the question's tinted bubble, and again after the palette
// changed under a picture drawn with the old one.
TEST(MessageRowDelegate, aKeptPictureLooksLikeTheTextDrawnDirectly)
{
    MessageListModel model;
    MessageRowDelegate delegate;
    delegate.setRowWidth(640);
    ConversationSession chat = session({message(u"user"_s, u"押金**何时**退还？"_s),
                                        message(u"assistant"_s, u"见第 *5* 条与 [附件](https://example.com)。"_s)});
    model.setSession(chat);
    QPalette light;
    light.setColor(QPalette::Window, QColor(250, 250, 250));
    light.setColor(QPalette::Text, QColor(20, 20, 20));
    light.setColor(QPalette::Highlight, QColor(0, 122, 255));
    QPalette dark = light;
    dark.setColor(QPalette::Window, QColor(30, 30, 32));
    dark.setColor(QPalette::Text, QColor(235, 235, 235));
    dark.setColor(QPalette::Link, QColor(100, 170, 255));
    for (const QPalette &palette : {light, dark}) {
        for (int row = 0; row < model.rowCount(); ++row) {
            const QModelIndex index = model.index(row);
            delegate.setGrowingMessage(chat.messages[row].id);
            const QImage direct = drawnRow(delegate, index, palette);
            delegate.setGrowingMessage({});
            EXPECT_EQ(drawnRow(delegate, index, palette), direct) << row;
            EXPECT_EQ(drawnRow(delegate, index, palette), direct) << row; // from the kept picture
        }
    }
    EXPECT_EQ(delegate.cachedPictureCount(), 2);

    // A changed message replaces its picture; messages that go take theirs with them.
    chat.messages[1].content = u"已改写的回答"_s;
    model.updateMessage(chat.messages[1]);
    (void)drawnRow(delegate, model.index(1), light);
    EXPECT_EQ(delegate.cachedPictureCount(), 2);
    chat.messages.removeLast();
    model.setSession(chat);
    EXPECT_EQ(delegate.cachedPictureCount(), 1);
    model.setSession(std::nullopt);
    EXPECT_EQ(delegate.cachedPictureCount(), 0);
}

} // namespace
