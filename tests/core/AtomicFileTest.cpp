/*
 * Tests that AtomicFile::write either replaces a file whole or leaves the old file untouched. The
 * first test seeds a file on a FullFilesystem, fills the disk, and tries four styles of write,
 * each of which must fail with the system's reason and leave no other file behind. It then frees
 * the space and checks that writing works again. The second test covers a cancelled write,
 * owner-only permissions and a missing parent folder. A result of std::nullopt means no error, and
 * a cancelled write returns it too.
 */
#include "core/AtomicFile.h"
#include "support/FullFilesystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The "<missing>" marker makes a vanished file fail the comparison, where an empty array might
// match empty content.
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Everything in the folder but the space-taker of the full filesystem.
QStringList filesIn(const QString &folder)
{
    // QDir::Hidden is included so that a leftover dot-named temporary file would also show up and
    // fail the single-file check.
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    names.removeAll(u"filler"_s);
    return names;
}

} // namespace

// On a real filesystem that runs out of space, every way of writing leaves the old file exactly as
// it was and nothing beside it, and says why in the system's words.
TEST(AtomicFile, aFullFilesystemKeepsTheOldFileWholeAndNamesTheReason)
{
    FullFilesystem disk;
    const QString path = disk.path() + u"/report.docx"_s;
    // This write runs before fill(), so it must succeed, and it sets the content every failing
    // case compares against.
    ASSERT_EQ(AtomicFile::write(path, QByteArray("the last good content")), std::nullopt);
    disk.fill();

    const QByteArray large(256 * 1024, 'n');
    struct Case {
        const char *name;
        std::function<std::optional<QString>()> write;
    };
    const QList<Case> cases = {
        {"whole", [&] { return AtomicFile::write(path, large); }},
        {"in pieces",
         [&] {
             return AtomicFile::write(path, [&](const auto &write) {
                 // The loop ends as soon as write returns false. A full run sends 64 × 4096 =
                 // 262144 bytes, the same as large.
                 for (int i = 0; i < 64 && write(QByteArrayView(large).first(4096)); ++i) {
                 }
             });
         }},
        {"private",
         [&] {
             // The options are {permissions, cancellation token}, and the token is left default
             // here.
             return AtomicFile::write(path, large, {AtomicFile::ownerOnly, {}});
         }},
        {"a few bytes", [&] { return AtomicFile::write(path, QByteArray("x")); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QString> error = c.write();
        ASSERT_TRUE(error.has_value());
        // The expected wording depends on the filesystem: tmpfs must report "No space left on
        // device", any other one "File too large".
        EXPECT_TRUE(error->contains(disk.isTmpfs() ? u"No space left on device"_s : u"File too large"_s))
            << error->toStdString();
        EXPECT_EQ(contentOf(path), "the last good content");
        EXPECT_EQ(filesIn(disk.path()), QStringList{u"report.docx"_s});
    }

    // After release() the same 256 KiB write must succeed, so the earlier failures left nothing
    // that blocks later writes.
    disk.release();
    ASSERT_EQ(AtomicFile::write(path, large), std::nullopt);
    EXPECT_EQ(contentOf(path), large);
}

TEST(AtomicFile, aCancelledWriteLeavesTheOldFileAndPermissionsHoldFromTheStart)
{
    FullFilesystem disk;
    const QString path = disk.path() + u"/history.json"_s;
    ASSERT_EQ(AtomicFile::write(path, QByteArray("old")), std::nullopt);

    CancellationSource stopped;
    stopped.cancel();
    // A token cancelled before the call returns no error, yet writes nothing and leaves no side
    // file.
    EXPECT_EQ(AtomicFile::write(path, QByteArray("new"), {std::nullopt, stopped.token()}), std::nullopt);
    EXPECT_EQ(contentOf(path), "old");
    EXPECT_EQ(filesIn(disk.path()), QStringList{u"history.json"_s});

    ASSERT_EQ(AtomicFile::write(path, QByteArray("new"), {AtomicFile::ownerOnly, CancellationSource().token()}),
              std::nullopt);
    EXPECT_EQ(contentOf(path), "new");
    // The group-read, other-read and other-write bits are masked, and all three must be clear.
    EXPECT_EQ(QFileInfo(path).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther),
              QFile::Permissions());

    // A folder that is not there: the reason, and nothing made.
    const std::optional<QString> missing = AtomicFile::write(disk.path() + u"/gone/file.md"_s, QByteArray("x"));
    ASSERT_TRUE(missing.has_value());
    EXPECT_FALSE(missing->isEmpty());
    // The failed write must not create the missing folder.
    EXPECT_FALSE(QFileInfo::exists(disk.path() + u"/gone"_s));
}
