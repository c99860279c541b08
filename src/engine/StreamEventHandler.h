#pragma once

#include "core/GraphemeCounter.h"
#include "engine/DiagnosticSink.h"

#include <QByteArrayView>
#include <QString>

#include <functional>

// Turns the lines of a streamed chat answer into reasoning pieces and answer pieces. Pure code:
// it is fed lines (without their terminators) and calls back synchronously, in stream order,
// each call with only the new piece.
//
// Reasoning ("reasoning_content") is gathered until it holds at least 21 user-perceived
// characters, then handed on whole; what is left is handed on just before the next answer piece
// and at the end of the stream, so reasoning always arrives before the answer that follows it.
// Answer text ("content", else "message", else "text") is handed on at once.
class StreamEventHandler
{
public:
    using PieceCallback = std::function<void(const QString &piece)>;

    static constexpr qsizetype thinkingFlushCharacters = 21;

    StreamEventHandler(PieceCallback onThinking, PieceCallback onResponse, DiagnosticSink diagnostics);

    enum class LineResult { proceed, done };

    // Writes the line that opens the reading of a 2xx stream.
    void start();
    // One line of the body. Returns `done` after the "[DONE]" marker: the rest is not read.
    // Throws the service's error (a ReviewError) for an event whose object carries an "error"
    // member; reasoning still held is dropped, as on any failure.
    LineResult handleLine(QByteArrayView line);
    // End of the stream (after "[DONE]" or when the body ended): writes the summary line and
    // hands on any reasoning still held.
    void finish();

    int totalDataLines() const { return m_totalDataLines; }
    int responseChunks() const { return m_responseChunks; }

private:
    void log(const QString &text) const;
    void flushThinking(const QString &diagnosticLine);

    PieceCallback m_onThinking;
    PieceCallback m_onResponse;
    DiagnosticSink m_diagnostics;
    QString m_thinkingBuffer;
    // Counted as the pieces arrive: recounting the whole buffer on every event made a stream of
    // combining marks (which never reaches the flush length) take time growing with its square.
    GraphemeCounter::Running m_thinkingCount;
    int m_totalDataLines = 0;
    int m_thinkingChunks = 0;
    int m_responseChunks = 0;
};
