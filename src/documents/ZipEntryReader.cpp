/*
 * Opens an archive read-only, finds the entry, refuses it if its declared size passes the cap, and
 * then hands out its decompressed bytes 64 KiB at a time. A running count enforces the cap again
 * on the bytes that are actually delivered.
 */
#include "documents/ZipEntryReader.h"

#include <QFile>

#include <zip.h>

namespace {
constexpr qint64 chunkSize = 64 * 1024;
}

ZipEntryReader::ZipEntryReader(const QString &archivePath, const char *entryName, qint64 maxEntrySize)
    : m_maxEntrySize(maxEntrySize)
{
    int error = 0;
    m_archive = zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY, &error);
    // Each early return leaves m_file null, so isOpen() reports false and readChunk() fails.
    if (!m_archive)
        return;
    const zip_int64_t index = zip_name_locate(m_archive, entryName, ZIP_FL_NOCASE);
    if (index < 0)
        return;
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(m_archive, static_cast<zip_uint64_t>(index), 0, &stat) != 0)
        return;
    // The declared size is checked only when the archive records one; otherwise only the count in
    // readChunk() limits the entry.
    if ((stat.valid & ZIP_STAT_SIZE) && stat.size > static_cast<zip_uint64_t>(m_maxEntrySize))
        return;
    m_file = zip_fopen_index(m_archive, static_cast<zip_uint64_t>(index), 0);
}

ZipEntryReader::~ZipEntryReader()
{
    if (m_file)
        zip_fclose(m_file);
    if (m_archive)
        zip_discard(m_archive);
}

ZipEntryReader::Status ZipEntryReader::readChunk(QByteArray &buffer)
{
    if (!m_file || m_failed)
        return Status::failed;
    buffer.resize(chunkSize);
    const zip_int64_t read = zip_fread(m_file, buffer.data(), static_cast<zip_uint64_t>(buffer.size()));
    if (read < 0) {
        m_failed = true;
        return Status::failed;
    }
    if (read == 0) {
        buffer.clear();
        return Status::end;
    }
    m_delivered += read;
    // With a cap of 100 KiB, the second full chunk brings the count to 128 KiB and the read fails,
    // even though those bytes are already in the buffer.
    if (m_delivered > m_maxEntrySize) {
        m_failed = true;
        return Status::failed;
    }
    // This shrinks the 64 KiB buffer to what the last read actually gave.
    buffer.resize(read);
    return Status::chunk;
}
