// Runs with no secret service: the session bus address points at a socket that does not exist.
#include "persistence/CredentialsStorage.h"
#include "support/TempHome.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class NoSecretServiceEnvironment : public testing::Environment
{
public:
    // Before the first use of the secret store, in case the test is started outside CTest.
    void SetUp() override { qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/pactora-no-bus"); }
};

const auto *const environment = testing::AddGlobalTestEnvironment(new NoSecretServiceEnvironment);

} // namespace

TEST(CredentialsWithoutSecretService, loadingGivesAnEmptyKeyAndSavingReportsTheKeyringsMessage)
{
    TempHome home;
    const CredentialsStorage storage(CredentialsStorage::defaultFileURL(), u"PactoraReviewTest"_s);
    EXPECT_EQ(QCoro::waitFor(storage.load()), Credentials{});

    const std::optional<QString> error = QCoro::waitFor(storage.save(u"sk-secret"_s));
    ASSERT_TRUE(error.has_value());
    EXPECT_FALSE(error->isEmpty());
    EXPECT_FALSE(error->contains(u"sk-secret"_s));
    // The key went nowhere: no file was written in place of the secret store.
    EXPECT_FALSE(QFileInfo::exists(storage.fileURL()));
}

// The older file is still read when the secret store cannot be reached, and a failed save keeps it.
TEST(CredentialsWithoutSecretService, theOlderFileStillGivesTheKey)
{
    TempHome home;
    const CredentialsStorage storage(CredentialsStorage::defaultFileURL(), u"PactoraReviewTest"_s);
    TempHome::writeFile(storage.fileURL(), R"({"apiKey":"sk-file"})");
    EXPECT_EQ(QCoro::waitFor(storage.load()), Credentials{u"sk-file"_s});
    EXPECT_TRUE(QCoro::waitFor(storage.save(u"sk-new"_s)).has_value());
    EXPECT_EQ(QCoro::waitFor(storage.load()), Credentials{u"sk-file"_s});
}

// Without a keyring the earlier version's key is still used, and left where it is; but once the
// keyring has held the key, an unreachable keyring never brings an older key back.
TEST(CredentialsWithoutSecretService, theLegacyKeyIsReadInPlaceUntilTheKeyringHasHeldTheKey)
{
    TempHome home;
    const CredentialsStorage storage(CredentialsStorage::defaultFileURL(), u"PactoraReviewTest"_s);
    TempHome::writeFile(storage.legacyFileURL(), R"({"apiKey":"sk-legacy"})");
    EXPECT_EQ(QCoro::waitFor(storage.load()), Credentials{u"sk-legacy"_s});
    EXPECT_FALSE(QFileInfo::exists(storage.fileURL()));
    EXPECT_FALSE(QFileInfo::exists(storage.keyringMarkerURL()));

    TempHome::writeFile(storage.keyringMarkerURL(), "");
    EXPECT_EQ(QCoro::waitFor(storage.load()), Credentials{});
}
