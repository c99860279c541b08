/*
 * Gives a test a folder whose writes can be made to fail on demand. As effective root, the
 * constructor mounts a 2 MiB tmpfs on the folder. On that mount, fill() writes a filler file until
 * the device refuses, and release() deletes it. Without the mount, fill() drops this process's
 * soft file size limit to zero with SIGXFSZ ignored, and release() raises it back. The destructor
 * calls release() before detaching the mount.
 */
#include "support/FullFilesystem.h"

#include <QDir>
#include <QFile>

#include <csignal>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr const char *fillerName = "filler";

} // namespace

// m_temporary is declared before m_path, so it is already constructed when its path is taken here.
FullFilesystem::FullFilesystem(const QString &at)
    : m_path(at.isEmpty() ? m_temporary.path() : at)
{
    QDir().mkpath(m_path);
    // When the mount is not tried or fails, m_mounted stays false and fill() falls back to the
    // size limit.
    if (::geteuid() == 0) {
        const QByteArray target = QFile::encodeName(m_path);
        // Small enough to fill in a moment, large enough for a history of a few reviews.
        m_mounted =
            ::mount("pactora-test", target.constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=2m,mode=0700") == 0;
    }
}

FullFilesystem::~FullFilesystem()
{
    release();
    if (m_mounted)
        ::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
}

void FullFilesystem::fill()
{
    if (m_mounted) {
        QFile filler(m_path + u'/' + QLatin1StringView(fillerName));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
            return;
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size()) {
        }
        // The last partial block, byte by byte, so that not even a small file fits.
        while (filler.write("x", 1) == 1) {
        }
        return;
    }
    // Without this, a write past the zero limit would raise SIGXFSZ and end the process; ignored,
    // the write fails with EFBIG instead.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = 0;
    m_limited = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

void FullFilesystem::release()
{
    if (m_mounted)
        QFile::remove(m_path + u'/' + QLatin1StringView(fillerName));
    if (m_limited) {
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        // Only the soft limit was lowered, so it can be raised back up to the unchanged hard
        // limit.
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        m_limited = false;
    }
}
