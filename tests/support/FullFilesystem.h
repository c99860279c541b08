#pragma once

#include <QString>
#include <QTemporaryDir>

// A real filesystem that runs out of space on demand, for the saves that must survive it. As root
// (CI, these machines) it is a small tmpfs of its own mounted on a temporary folder, so writes
// fail with the system's "No space left on device"; elsewhere the folder is a plain one and
// fill() lowers this process's file size limit (RLIMIT_FSIZE, SIGXFSZ ignored), so writes past it
// fail with "File too large". Either way the writes are real and fail where the system fails them.
class FullFilesystem
{
public:
    // `at` is the folder to mount on (made when missing); a temporary one when empty.
    explicit FullFilesystem(const QString &at = QString());
    ~FullFilesystem();
    FullFilesystem(const FullFilesystem &) = delete;
    FullFilesystem &operator=(const FullFilesystem &) = delete;

    QString path() const { return m_path; }
    bool isTmpfs() const { return m_mounted; }

    // Takes every free byte (or the right to write any more): the next write of a few bytes fails.
    void fill();
    // Gives the space back.
    void release();

private:
    QTemporaryDir m_temporary;
    QString m_path;
    bool m_mounted = false;
    bool m_limited = false;
};
