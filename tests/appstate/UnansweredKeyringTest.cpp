// A keyring whose unlock prompt the user ignores: a private session bus on which this process plays
// the secret service. It knows one locked entry, asks for its password, and never hears back.
#include "appstate/AppState.h"
#include "persistence/CredentialsStorage.h"
#include "persistence/SettingsStore.h"
#include "support/TempHome.h"

#include <QCoroTask>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Just enough of the Secret Service protocol to reach the unlock prompt.
class SilentSecretService : public QDBusVirtualObject
{
public:
    // Returns no introspection data; handleMessage answers members by name without it.
    QString introspect(const QString &) const override { return QString(); }
    // Dispatches on the member name alone, ignoring interface and object path, and returns true
    // for every message, so the connection never sends an unknown-method error of its own.
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        const QString member = message.member();
        const QList<QDBusObjectPath> none;
        // Properties of the service report no collections, so the only entry a client can reach is
        // the one SearchItems returns.
        if (member == u"GetAll"_s) {
            connection.send(
                message.createReply(QVariant::fromValue(QVariantMap{{u"Collections"_s, QVariant::fromValue(none)}})));
        } else if (member == u"OpenSession"_s && message.arguments().value(0).toString() != u"plain"_s) {
            // Any session algorithm other than "plain" is refused, so only an unencrypted session
            // can be opened.
            connection.send(message.createErrorReply(u"org.freedesktop.DBus.Error.NotSupported"_s, u"plain only"_s));
        } else if (member == u"OpenSession"_s) {
            // The reply holds an empty algorithm output and the path of the new session.
            connection.send(message.createReply(
                QVariantList{QVariant::fromValue(QDBusVariant(QString())),
                             QVariant::fromValue(QDBusObjectPath(u"/org/freedesktop/secrets/session/s1"_s))}));
        } else if (member == u"SearchItems"_s) {
            // No unlocked items and one locked item, which leads the client on to Unlock.
            const QList<QDBusObjectPath> locked{QDBusObjectPath(u"/org/freedesktop/secrets/collection/login/1"_s)};
            connection.send(message.createReply(QVariantList{QVariant::fromValue(none), QVariant::fromValue(locked)}));
        } else if (member == u"Unlock"_s) {
            // Unlock unlocks nothing and returns a prompt path, so the client has to go through
            // Prompt.
            connection.send(message.createReply(
                QVariantList{QVariant::fromValue(none),
                             QVariant::fromValue(QDBusObjectPath(u"/org/freedesktop/secrets/prompt/p1"_s))}));
        } else if (member == u"Prompt"_s) {
            // The prompt is counted and its call answered, but the Completed signal is never
            // emitted, so the client waits on the prompt with no end.
            ++prompts;
            connection.send(message.createReply());
        } else {
            // A delayed reply with no reply ever sent leaves the caller waiting.
            message.setDelayedReply(true); // anything else is never answered either
        }
        return true;
    }
    int prompts = 0;
};

// Set in the environment's SetUp and read by the tests once a load has finished.
SilentSecretService *silentService = nullptr;

class PrivateBusEnvironment : public testing::Environment
{
public:
    // Starts a private bus daemon before the first test, points the session-bus variable at it,
    // and registers the silent service there under the secret service's name.
    void SetUp() override
    {
        // --print-address=1 writes the address to standard output, read below; --nofork keeps the
        // daemon as this child process, so TearDown can kill it.
        m_bus.start(u"dbus-daemon"_s, {u"--session"_s, u"--nofork"_s, u"--print-address=1"_s});
        ASSERT_TRUE(m_bus.waitForStarted(10000));
        // The address is the first full line the daemon prints.
        while (!m_bus.canReadLine())
            ASSERT_TRUE(m_bus.waitForReadyRead(10000));
        const QByteArray address = m_bus.readLine().trimmed();
        // Before anything in this process has used the session bus.
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
        // A named connection apart from the default session connection, which Qt opens from the
        // variable set above, so service and client are separate peers on the bus.
        QDBusConnection connection = QDBusConnection::connectToBus(QString::fromUtf8(address), u"silent-keyring"_s);
        ASSERT_TRUE(connection.isConnected());
        // Clients find the secret service by this well-known name.
        ASSERT_TRUE(connection.registerService(u"org.freedesktop.secrets"_s));
        silentService = new SilentSecretService;
        // SubPath lets the one object answer every path below the root, including the session,
        // item and prompt paths it hands out.
        ASSERT_TRUE(connection.registerVirtualObject(u"/"_s, silentService, QDBusConnection::SubPath));
    }

    void TearDown() override
    {
        m_bus.kill();
        m_bus.waitForFinished();
    }

private:
    QProcess m_bus;
};

// Google Test takes ownership of the environment and runs its SetUp before any test.
const auto *const environment = testing::AddGlobalTestEnvironment(new PrivateBusEnvironment);

class UnansweredKeyring : public testing::Test
{
protected:
    // Settings come from the test's own file, and a 300 ms key-load timeout lets the load waiting
    // on the silent prompt end quickly.
    AppState::Services services()
    {
        AppState::Services services;
        services.settingsStore = std::make_unique<SettingsStore>(&m_defaults);
        services.credentialsStorage =
            std::make_unique<CredentialsStorage>(CredentialsStorage::defaultFileURL(), u"PactoraReviewTest"_s);
        services.keyLoadTimeout = std::chrono::milliseconds(300);
        return services;
    }

    TempHome m_home;
    QSettings m_defaults{m_home.path() + u"/settings.ini"_s, QSettings::IniFormat};
};

} // namespace

// build reads the settings at once, so the stored chat model is present while the key is still
// loading; the load then ends by the timeout.
TEST_F(UnansweredKeyring, theStateIsCompleteAtOnceAndTheLoadEndsWithTheEmptyKey)
{
    m_defaults.setValue(u"provider_chat_model"_s, u"m"_s);
    const auto state = AppState::build(services());
    EXPECT_EQ(state->settings().provider.chatModel, u"m"_s);
    EXPECT_TRUE(state->isLoadingCredentials());

    QSignalSpy finished(state.get(), &AppState::credentialsLoadFinished);
    QSignalSpy changed(state.get(), &AppState::credentialsChanged);
    // Ten seconds leaves ample room above the 300 ms timeout.
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_FALSE(state->isLoadingCredentials());
    EXPECT_EQ(state->credentials(), Credentials{});
    // The key stays empty as it started, so no change is announced.
    EXPECT_EQ(changed.count(), 0);
    // Exactly one prompt: the load reached the unlock prompt once and did not retry.
    EXPECT_EQ(silentService->prompts, 1); // the keyring asked for its password, and nobody answered
}

// Whoever waits for the whole start-up is not kept waiting for ever either.
TEST_F(UnansweredKeyring, waitingForTheWholeStartUpEnds)
{
    // create waits for the whole start-up including the key load, which ends through the same
    // timeout instead of hanging.
    const auto state = QCoro::waitFor(AppState::create(services()));
    EXPECT_EQ(state->credentials(), Credentials{});
    EXPECT_FALSE(state->isLoadingCredentials());
}
