/*
 * Sums the memory of a process and all its descendants from /proc. smaps_rollup gives the
 * process's own Rss, Pss and Private_Dirty in KiB, and each thread's children file lists child
 * pids, whose subtrees are measured recursively and added in. printMemory writes the totals as one
 * line for a parent process to parse.
 */
#include "ProcessTreeMemory.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <cstdio>

using namespace Qt::StringLiterals;

TreeMemory memoryOfTree(qint64 pid)
{
    TreeMemory memory;
    // Starts at 1 so this process counts even when its rollup cannot be opened. Each child adds
    // its whole subtree's count.
    memory.processes = 1;
    QFile rollup(u"/proc/%1/smaps_rollup"_s.arg(pid));
    if (rollup.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : rollup.readAll().split('\n')) {
            // simplified collapses the padding, so "Rss:   1234 kB" splits into "Rss:", "1234" and
            // "kB", and field 1 is the number.
            const QList<QByteArray> fields = line.simplified().split(' ');
            if (fields.size() < 2)
                continue;
            if (fields[0] == "Rss:")
                memory.rssKiB += fields[1].toLongLong();
            else if (fields[0] == "Pss:")
                memory.pssKiB += fields[1].toLongLong();
            else if (fields[0] == "Private_Dirty:")
                memory.privateDirtyKiB += fields[1].toLongLong();
        }
    }
    // Children are listed per thread, so every task directory is read. A process that has already
    // exited simply yields no entries.
    const QStringList tasks = QDir(u"/proc/%1/task"_s.arg(pid)).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &task : tasks) {
        QFile children(u"/proc/%1/task/%2/children"_s.arg(pid).arg(task));
        if (!children.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &child : children.readAll().simplified().split(' ')) {
            if (child.isEmpty())
                continue;
            const TreeMemory sub = memoryOfTree(child.toLongLong());
            memory.rssKiB += sub.rssKiB;
            memory.pssKiB += sub.pssKiB;
            memory.privateDirtyKiB += sub.privateDirtyKiB;
            memory.processes += sub.processes;
        }
    }
    return memory;
}

void printMemory(const TreeMemory &memory)
{
    // Field order matters: runChild reads fields 0 to 3 as RSS, PSS, Private_Dirty and the process
    // count.
    std::printf("%lld %lld %lld %d\n", static_cast<long long>(memory.rssKiB), static_cast<long long>(memory.pssKiB),
                static_cast<long long>(memory.privateDirtyKiB), memory.processes);
}
