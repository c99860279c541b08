/*
 * Supplies the default diagnostic sink, which prints each line straight to standard output.
 */
#include "engine/DiagnosticSink.h"

#include <cstdio>

DiagnosticSink standardOutputSink()
{
    return [](const QString &line) {
        const QByteArray bytes = line.toUtf8() + '\n';
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    };
}
