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

    // Appends the chunk and adds the lines it completed, in order, to `lines`. The views point
    // into the chunk or into the reader and stay valid until the next call while the chunk lives;
    // copy what must be kept. Returns false (and accepts nothing more) when a line grew past
    // maxLineBytes without ending.
    bool feed(QByteArrayView chunk, QList<QByteArrayView> &lines);

    // The unterminated last line at the end of the stream, if any bytes are left.
    QByteArray takeRemainder();

private:
    qsizetype m_maxLineBytes;
    QByteArray m_pending;               // start of a line that the previous chunks did not end
    QByteArray m_joined;                // that line completed by the current chunk
    bool m_afterCarriageReturn = false; // the last byte seen was a CR that ended a line
    bool m_overflowed = false;
};
