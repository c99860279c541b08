#include "appstate/SingleInstance.h"
#include "support/TempHome.h"

#include <QLocalSocket>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Two copies in one process stand for two processes here (the lock names the process, which is
// alive); tests/app starts the real application twice.
TEST(SingleInstance, aSecondCopyIsRefusedAndRaisesTheFirst)
{
    TempHome home;
    const QString folder = home.dataHome() + u"/PactoraReview"_s;
    SingleInstance first(folder);
    ASSERT_TRUE(first.acquire());
    EXPECT_EQ(TempHome::posixMode(folder), 0700);
    QSignalSpy raised(&first, &SingleInstance::activationRequested);

    SingleInstance second(folder);
    EXPECT_FALSE(second.acquire());
    EXPECT_TRUE(second.activateRunningInstance());
    ASSERT_TRUE(raised.wait(5000));
    EXPECT_EQ(raised.count(), 1);
}

TEST(SingleInstance, theLockIsFreeAgainOnceTheFirstCopyHasEnded)
{
    TempHome home;
    const QString folder = home.dataHome() + u"/PactoraReview"_s;
    {
        SingleInstance first(folder);
        ASSERT_TRUE(first.acquire());
    }
    SingleInstance next(folder);
    EXPECT_TRUE(next.acquire());
    // With nobody listening, a request to show the window is not delivered.
    SingleInstance other(home.path() + u"/elsewhere"_s);
    EXPECT_FALSE(other.activateRunningInstance(500));
}

// Only the one request raises the window; other bytes on the socket are dropped.
TEST(SingleInstance, otherMessagesOnTheSocketRaiseNothing)
{
    TempHome home;
    SingleInstance first(home.dataHome() + u"/PactoraReview"_s);
    ASSERT_TRUE(first.acquire());
    QSignalSpy raised(&first, &SingleInstance::activationRequested);
    for (const QByteArray &message : {QByteArray("activat"), QByteArray("ACTIVATE\n"), QByteArray(4096, 'x')}) {
        QLocalSocket socket;
        socket.connectToServer(first.socketPath());
        ASSERT_TRUE(socket.waitForConnected(3000));
        socket.write(message);
        socket.waitForBytesWritten(3000);
        socket.disconnectFromServer();
    }
    EXPECT_FALSE(raised.wait(500));
    EXPECT_EQ(raised.count(), 0);
}

TEST(SingleInstance, aDeepFolderListensInTheRuntimeFolder)
{
    TempHome home;
    const QString folder = home.path() + u'/' + QString(60, u'd') + u'/' + QString(60, u'e');
    SingleInstance first(folder);
    ASSERT_TRUE(first.acquire());
    EXPECT_FALSE(first.socketPath().startsWith(folder));
    QSignalSpy raised(&first, &SingleInstance::activationRequested);
    SingleInstance second(folder);
    EXPECT_FALSE(second.acquire());
    EXPECT_TRUE(second.activateRunningInstance());
    EXPECT_TRUE(raised.wait(5000));
}
