#pragma once

#include <QByteArray>
#include <QString>

struct zip;
struct zip_file;

// Reads one entry of a zip archive in chunks, with a hard cap on the bytes it will give out.
// An entry that declares more than the cap is refused before anything is decompressed; one
// that declares less but delivers more is cut off as soon as it passes the cap. Either way the
// archive cannot make the reader hold more than the cap in memory (no zip bomb).
class ZipEntryReader
{
public:
    enum class Status { chunk, end, failed };

    ZipEntryReader(const QString &archivePath, const char *entryName, qint64 maxEntrySize);
    ~ZipEntryReader();
    ZipEntryReader(const ZipEntryReader &) = delete;
    ZipEntryReader &operator=(const ZipEntryReader &) = delete;

    // False when the archive cannot be opened, lacks the entry, declares it too large, or the
    // entry cannot be opened (for example because it is encrypted).
    bool isOpen() const { return m_file != nullptr; }

    // Replaces buffer with the next decompressed chunk (status chunk), or says that the entry
    // ended cleanly (end), or that it is damaged or too large (failed; stays failed).
    Status readChunk(QByteArray &buffer);

private:
    zip *m_archive = nullptr;
    zip_file *m_file = nullptr;
    qint64 m_maxEntrySize = 0;
    qint64 m_delivered = 0;
    bool m_failed = false;
};
