#pragma once

#include <QByteArray>
#include <QString>

#include <list>
#include <optional>

struct zip;
struct zip_source;

// A zip archive held in memory, read and written with libzip: a new one, or one opened from
// bytes to change a few entries of. Entries that are not written are copied into the result as
// they were stored (compressed data, times and all); the bytes it was opened from are never
// changed.
class ZipPackage
{
public:
    // A new, empty archive.
    ZipPackage();
    // The archive in bytes; isOpen() is false when libzip cannot read them.
    explicit ZipPackage(const QByteArray &bytes);
    ~ZipPackage();
    ZipPackage(const ZipPackage &) = delete;
    ZipPackage &operator=(const ZipPackage &) = delete;

    bool isOpen() const { return m_archive != nullptr; }

    // The stored name of the entry called name in any letter case (as Word does), or nothing.
    std::optional<QString> locate(const QString &name) const;
    // The decompressed entry; nothing when it is missing, damaged, encrypted, or larger than
    // maxSize (checked while inflating, whatever the entry claims: no zip bomb).
    std::optional<QByteArray> read(const QString &name, qint64 maxSize) const;
    // Adds the entry, or replaces the one of the same name; false when libzip refuses.
    bool write(const QString &name, const QByteArray &data);
    // The bytes of the archive with every change. Call once; nothing when it cannot be built.
    std::optional<QByteArray> finish();

private:
    void open(zip_source *source, int flags);

    QByteArray m_original;
    std::list<QByteArray> m_written; // libzip reads these when the archive is finished
    zip_source *m_source = nullptr;
    zip *m_archive = nullptr;
};
