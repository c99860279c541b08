// Reads a model's answer on standard input and writes the repaired Mermaid code to standard
// output (exit status 1 when the answer holds no code). check-corpus.js runs it for every case.
#include "flowchart/MermaidRepair.h"

#include <QFile>

#include <cstdio>

int main()
{
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        return 2;
    const auto code = MermaidRepair::repaired(QString::fromUtf8(in.readAll()));
    if (!code)
        return 1;
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly))
        return 2;
    out.write(code->toUtf8());
    return 0;
}
