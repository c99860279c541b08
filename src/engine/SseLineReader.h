#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

// Splits a byte stream into lines, whatever the chunk boundaries: a chunk may end anywhere,
// inside a line, between CR and LF, or inside a UTF-8 sequence. Lines end at LF, CRLF or a lone
// CR; the terminators are not part of the lines. Pure code, no I/O.
class SseLineReader
{
public:
    explicit SseLineReader(qsizetype maxLineBytes);

    // Appends the chunk and returns the lines it completed, in order. Returns false (and stops
    // accepting input) when a line grew past maxLineBytes without ending.
    bool feed(QByteArrayView chunk, QList<QByteArray> &lines);

    // The unterminated last line at the end of the stream, if any bytes are left.
    QByteArray takeRemainder();

    bool overflowed() const { return m_overflowed; }

private:
    qsizetype m_maxLineBytes;
    QByteArray m_pending;
    bool m_afterCarriageReturn = false; // the last byte seen was a CR that ended a line
    bool m_overflowed = false;
};
