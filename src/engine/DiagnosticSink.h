#pragma once

#include <QString>

#include <functional>

// Where the streamed chat writes its "DEBUG ReviewService: " lines. The application writes them
// to standard output; tests collect them. Lines never carry the API key or request headers.
using DiagnosticSink = std::function<void(const QString &line)>;

// Writes each line, UTF-8 encoded, followed by a line break to standard output.
DiagnosticSink standardOutputSink();
