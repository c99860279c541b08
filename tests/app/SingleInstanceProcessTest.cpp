// Starts the real application as separate processes, each on the same temporary data folder.
#include "support/TempHome.h"

#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

class AppProcesses : public testing::Test
{
protected:
    ~AppProcesses() override
    {
        for (const auto &process : m_processes) {
            process->kill();
            process->waitForFinished(10000);
        }
    }

    QString folder() const { return m_home.dataHome() + u"/PactoraReview"_s; }

    QProcess &launch()
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"XDG_DATA_HOME"_s, m_home.dataHome());
        environment.insert(u"XDG_CONFIG_HOME"_s, m_home.configHome());
        environment.insert(u"XDG_CACHE_HOME"_s, m_home.path() + u"/cache"_s);
        environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        // No keyring for these copies: whatever the developer's desktop holds stays untouched.
        environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, u"unix:path=/nonexistent/pactora-no-bus"_s);
        process->setProcessEnvironment(environment);
        process->setProcessChannelMode(QProcess::ForwardedChannels);
        process->start(QStringLiteral(PACTORA_APP_PATH), {});
        EXPECT_TRUE(process->waitForStarted(10000));
        m_processes.push_back(std::move(process));
        return *m_processes.back();
    }

    // True once a running copy answers on the folder's socket.
    bool serving() const
    {
        QLocalSocket socket;
        socket.connectToServer(folder() + u"/instance.socket"_s);
        const bool connected = socket.waitForConnected(1000);
        socket.abort();
        return connected;
    }

    static bool waitUntil(const std::function<bool()> &condition)
    {
        for (int i = 0; i < 600; ++i) {
            if (condition())
                return true;
            QTest::qWait(100);
        }
        return condition();
    }

    TempHome m_home;
    std::vector<std::unique_ptr<QProcess>> m_processes;
};

} // namespace

// Two copies would each write their own list over the other's history: the second hands over to
// the first and ends, and the first keeps running.
TEST_F(AppProcesses, aSecondLaunchHandsOverToTheRunningCopyAndEnds)
{
    QProcess &first = launch();
    ASSERT_TRUE(waitUntil([&] { return serving(); }));

    QProcess &second = launch();
    ASSERT_TRUE(second.waitForFinished(60000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_TRUE(serving());
}

// A copy that crashed leaves its lock file and socket behind; the next launch takes them over.
TEST_F(AppProcesses, aLockLeftByACrashIsTakenOver)
{
    QProcess &crashed = launch();
    ASSERT_TRUE(waitUntil([&] { return serving(); }));
    crashed.kill();
    ASSERT_TRUE(crashed.waitForFinished(10000));
    ASSERT_TRUE(QFileInfo::exists(folder() + u"/instance.lock"_s));
    ASSERT_FALSE(serving());

    QProcess &next = launch();
    ASSERT_TRUE(waitUntil([&] { return serving() || next.state() != QProcess::Running; }));
    EXPECT_EQ(next.state(), QProcess::Running);
    EXPECT_TRUE(serving());
}
