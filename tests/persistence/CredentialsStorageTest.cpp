// Runs against the real secret store: a private D-Bus session with an unlocked gnome-keyring.
#include "persistence/CredentialsStorage.h"
#include "core/AppPaths.h"
#include "support/TempHome.h"

#include <QFileInfo>
#include <QUuid>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Each test has its own secret store entry, removed again at the end.
class CredentialsStorageTest : public testing::Test
{
protected:
    ~CredentialsStorageTest() override { QCoro::waitFor(storage().clear()); }

    CredentialsStorage storage() const { return CredentialsStorage(CredentialsStorage::defaultFileURL(), m_service); }
    Credentials load() const { return QCoro::waitFor(storage().load()); }
    std::optional<QString> save(const QString &key) const { return QCoro::waitFor(storage().save(key)); }
    std::optional<QString> clear() const { return QCoro::waitFor(storage().clear()); }

    TempHome m_home;
    const QString m_service = u"PactoraReviewTest-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces);
};

} // namespace

TEST_F(CredentialsStorageTest, nothingStoredGivesAnEmptyKeyAndClearingNothingIsFine)
{
    EXPECT_EQ(storage().service(), m_service);
    EXPECT_EQ(storage().key(), u"apiKey"_s);
    EXPECT_EQ(CredentialsStorage().service(), u"PactoraReview"_s);
    EXPECT_EQ(storage().fileURL(), m_home.dataHome() + u"/PactoraReview/credentials.json"_s);

    EXPECT_EQ(load(), Credentials{});
    EXPECT_EQ(clear(), std::nullopt);
    EXPECT_EQ(clear(), std::nullopt);
}

TEST_F(CredentialsStorageTest, aSavedKeySurvivesARestartAndIsNeverWrittenToAFile)
{
    const QString key = u"sk-测试 key/with\"quotes"_s;
    EXPECT_EQ(save(key), std::nullopt);
    EXPECT_EQ(load(), Credentials{key}); // a new storage object each time, as after a restart
    EXPECT_FALSE(QFileInfo::exists(storage().fileURL()));

    EXPECT_EQ(save(u"sk-second"_s), std::nullopt);
    EXPECT_EQ(load(), Credentials{u"sk-second"_s});
    EXPECT_EQ(clear(), std::nullopt);
    EXPECT_EQ(load(), Credentials{});
}

TEST_F(CredentialsStorageTest, theOlderCredentialsFileIsReadAndRemovedOnSave)
{
    TempHome::writeFile(storage().fileURL(), R"({"apiKey": "sk-from-file", "other": 1})");
    EXPECT_EQ(load(), Credentials{u"sk-from-file"_s});

    EXPECT_EQ(save(u"sk-new"_s), std::nullopt);
    EXPECT_FALSE(QFileInfo::exists(storage().fileURL()));
    EXPECT_EQ(load(), Credentials{u"sk-new"_s});
}

TEST_F(CredentialsStorageTest, theOlderCredentialsFileIsRemovedOnClear)
{
    TempHome::writeFile(storage().fileURL(), R"({"apiKey": "sk-from-file"})");
    EXPECT_EQ(clear(), std::nullopt);
    EXPECT_FALSE(QFileInfo::exists(storage().fileURL()));
    EXPECT_EQ(load(), Credentials{});
}

// A user coming from the earlier version keeps the key: it is read from the legacy folder and
// moved into the keyring, once. No plaintext copy appears in our folder, and the earlier
// version's own file stays as it is (that version may still be installed).
TEST_F(CredentialsStorageTest, aKeyInTheLegacyFolderMovesIntoTheKeyringWithoutACopy)
{
    const QByteArray legacy = R"({"apiKey":"sk-legacy"})";
    TempHome::writeFile(storage().legacyFileURL(), legacy);
    EXPECT_EQ(storage().legacyFileURL(), AppPaths::legacyApplicationSupportDirectory() + u"/credentials.json"_s);
    EXPECT_EQ(load(), Credentials{u"sk-legacy"_s});
    EXPECT_FALSE(AppPaths::exists(storage().fileURL()));
    EXPECT_EQ(TempHome::readFile(storage().legacyFileURL()), legacy);

    // From now on the keyring answers, even when the legacy file changes.
    TempHome::writeFile(storage().legacyFileURL(), R"({"apiKey":"sk-changed-by-the-old-version"})");
    EXPECT_EQ(load(), Credentials{u"sk-legacy"_s});
}

// Across restarts (a new storage object each time) with the key files of earlier versions still
// on disk: a cleared key stays cleared, a replaced one stays replaced, and no readable key is left
// in our folder.
TEST_F(CredentialsStorageTest, aClearedOrReplacedKeyNeverComesBack)
{
    TempHome::writeFile(storage().legacyFileURL(), R"({"apiKey":"sk-legacy"})");
    TempHome::writeFile(storage().fileURL(), R"({"apiKey":"sk-copied-by-an-earlier-start"})");
    EXPECT_EQ(load(), Credentials{u"sk-copied-by-an-earlier-start"_s});
    EXPECT_FALSE(AppPaths::exists(storage().fileURL()));

    EXPECT_EQ(clear(), std::nullopt);
    EXPECT_EQ(load(), Credentials{});
    AppPaths::ensureApplicationDirectoriesExist(); // what every start does
    EXPECT_EQ(load(), Credentials{});
    EXPECT_FALSE(AppPaths::exists(storage().fileURL()));

    EXPECT_EQ(save(u"sk-new"_s), std::nullopt);
    AppPaths::ensureApplicationDirectoriesExist();
    EXPECT_EQ(load(), Credentials{u"sk-new"_s});
    EXPECT_FALSE(AppPaths::exists(storage().fileURL()));
    EXPECT_EQ(TempHome::posixMode(storage().keyringMarkerURL()), 0600);
    EXPECT_FALSE(TempHome::readFile(storage().keyringMarkerURL()).contains("sk-"));
}

TEST_F(CredentialsStorageTest, anUnusableCredentialsFileGivesAnEmptyKey)
{
    for (const QByteArray &content : {QByteArray(R"({"key": "sk"})"), QByteArray(R"({"apiKey": 42})"),
                                      QByteArray(R"(["sk"])"), QByteArray("sk-plain-text"), QByteArray()}) {
        TempHome::writeFile(storage().fileURL(), content);
        EXPECT_EQ(load(), Credentials{}) << content.toStdString();
    }
}
