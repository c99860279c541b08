#pragma once

#include <QtGlobal>

// Memory of a process and all its descendants (the web engine's helper processes), read from
// /proc, as the rendering benchmark's child processes report it to the parent.
struct TreeMemory {
    qint64 rssKiB = 0;
    qint64 pssKiB = 0;
    qint64 privateDirtyKiB = 0;
    int processes = 0;
};

TreeMemory memoryOfTree(qint64 pid);

// One line on standard output: RSS, PSS and Private_Dirty in KiB, and the number of processes.
void printMemory(const TreeMemory &memory);
