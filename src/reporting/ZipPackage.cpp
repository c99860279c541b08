/*
 * Wraps a libzip archive whose storage is a memory buffer source. Each constructor makes a buffer
 * source, either empty or over the bytes held in m_original, and hands it to open, which keeps the
 * source alive past the archive's close. locate and read find entries in any letter case, and
 * write adds entries whose bytes stay in m_written. finish must come last: it closes the archive,
 * which writes the archive into the kept source, and reads those bytes back; after it m_archive is
 * null and every other call fails.
 */
#include "reporting/ZipPackage.h"

#include <zip.h>

#include <cstdio>

ZipPackage::ZipPackage()
{
    zip_error_t error;
    zip_error_init(&error);
    // ZIP_TRUNCATE starts an empty archive instead of expecting one in the buffer.
    open(zip_source_buffer_create(nullptr, 0, 0, &error), ZIP_TRUNCATE);
    zip_error_fini(&error);
}

ZipPackage::ZipPackage(const QByteArray &bytes)
    : m_original(bytes)
{
    zip_error_t error;
    zip_error_init(&error);
    // Empty bytes leave m_archive null, so isOpen() is false and each other call returns nothing
    // or false.
    if (!m_original.isEmpty())
        open(zip_source_buffer_create(m_original.constData(), static_cast<zip_uint64_t>(m_original.size()), 0, &error),
             0);
    zip_error_fini(&error);
}

void ZipPackage::open(zip_source *source, int flags)
{
    if (!source)
        return;
    zip_error_t error;
    zip_error_init(&error);
    m_archive = zip_open_from_source(source, flags, &error);
    zip_error_fini(&error);
    // No archive took the source, so it is freed here.
    if (!m_archive) {
        zip_source_free(source);
        return;
    }
    // The archive releases its source when it closes; the finished bytes are read from it after.
    zip_source_keep(source);
    m_source = source;
}

ZipPackage::~ZipPackage()
{
    if (m_archive)
        zip_discard(m_archive);
    if (m_source)
        zip_source_free(m_source);
}

std::optional<QString> ZipPackage::locate(const QString &name) const
{
    if (!m_archive)
        return std::nullopt;
    const zip_int64_t index = zip_name_locate(m_archive, name.toUtf8().constData(), ZIP_FL_NOCASE);
    if (index < 0)
        return std::nullopt;
    // The name comes back as stored, so asking for a.xml can return A.XML.
    const char *stored = zip_get_name(m_archive, static_cast<zip_uint64_t>(index), ZIP_FL_ENC_GUESS);
    if (!stored)
        return std::nullopt;
    return QString::fromUtf8(stored);
}

std::optional<QByteArray> ZipPackage::read(const QString &name, qint64 maxSize) const
{
    if (!m_archive)
        return std::nullopt;
    const zip_int64_t index = zip_name_locate(m_archive, name.toUtf8().constData(), ZIP_FL_NOCASE);
    if (index < 0)
        return std::nullopt;
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(m_archive, static_cast<zip_uint64_t>(index), 0, &stat) != 0)
        return std::nullopt;
    // The size from the directory is only an early refusal; the loop below counts the bytes
    // actually inflated.
    if ((stat.valid & ZIP_STAT_SIZE) && stat.size > static_cast<zip_uint64_t>(maxSize))
        return std::nullopt;
    zip_file_t *file = zip_fopen_index(m_archive, static_cast<zip_uint64_t>(index), 0);
    if (!file)
        return std::nullopt;
    QByteArray data;
    constexpr qint64 chunk = 64 * 1024;
    bool failed = false;
    for (;;) {
        const qint64 at = data.size();
        // Each pass grows the buffer by a 64 KiB chunk, then cuts it back to what zip_fread gave.
        // A read of 0 ends the entry.
        data.resize(at + chunk);
        const zip_int64_t got = zip_fread(file, data.data() + at, chunk);
        if (got < 0) {
            failed = true;
            break;
        }
        data.resize(at + got);
        if (got == 0)
            break;
        // With maxSize 100 KiB the second pass reaches 128 KiB and fails, so the buffer never
        // exceeds maxSize plus one chunk.
        if (data.size() > maxSize) {
            failed = true;
            break;
        }
    }
    zip_fclose(file);
    if (failed)
        return std::nullopt;
    return data;
}

bool ZipPackage::write(const QString &name, const QByteArray &data)
{
    if (!m_archive)
        return false;
    // A std::list keeps each element at a fixed address as more are added, so the pointer given to
    // zip_source_buffer stays valid until finish.
    const QByteArray &kept = m_written.emplace_back(data);
    zip_source_t *source = zip_source_buffer(m_archive, kept.constData(), static_cast<zip_uint64_t>(kept.size()), 0);
    if (!source)
        return false;
    if (zip_file_add(m_archive, name.toUtf8().constData(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
        zip_source_free(source);
        return false;
    }
    return true;
}

std::optional<QByteArray> ZipPackage::finish()
{
    if (!m_archive)
        return std::nullopt;
    // zip_close writes the finished archive into m_source.
    if (zip_close(m_archive) != 0)
        return std::nullopt; // the destructor discards it
    m_archive = nullptr;

    std::optional<QByteArray> result;
    if (zip_source_open(m_source) == 0) {
        // The size is found by seeking to the end, then reading restarts from the start. A short
        // read leaves the result empty.
        if (zip_source_seek(m_source, 0, SEEK_END) == 0) {
            const zip_int64_t size = zip_source_tell(m_source);
            if (size >= 0 && zip_source_seek(m_source, 0, SEEK_SET) == 0) {
                QByteArray bytes(static_cast<qsizetype>(size), Qt::Uninitialized);
                if (zip_source_read(m_source, bytes.data(), static_cast<zip_uint64_t>(size)) == size)
                    result = std::move(bytes);
            }
        }
        zip_source_close(m_source);
    }
    return result;
}
