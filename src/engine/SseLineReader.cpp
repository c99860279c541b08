#include "engine/SseLineReader.h"

SseLineReader::SseLineReader(qsizetype maxLineBytes) : m_maxLineBytes(maxLineBytes) {}

bool SseLineReader::feed(QByteArrayView chunk, QList<QByteArray> &lines)
{
    if (m_overflowed)
        return false;
    qsizetype start = 0;
    const qsizetype size = chunk.size();
    const char *data = chunk.data();
    if (m_afterCarriageReturn && size > 0) {
        // The LF of a CRLF split across two chunks: the line has already ended.
        if (data[0] == '\n')
            start = 1;
        m_afterCarriageReturn = false;
    }
    for (qsizetype i = start; i < size; ++i) {
        const char c = data[i];
        if (c != '\n' && c != '\r')
            continue;
        m_pending.append(data + start, i - start);
        if (m_pending.size() > m_maxLineBytes) {
            m_overflowed = true;
            m_pending.clear();
            return false;
        }
        lines.append(std::exchange(m_pending, {}));
        if (c == '\r') {
            if (i + 1 < size) {
                if (data[i + 1] == '\n')
                    ++i;
            } else {
                m_afterCarriageReturn = true;
            }
        }
        start = i + 1;
    }
    m_pending.append(data + start, size - start);
    if (m_pending.size() > m_maxLineBytes) {
        m_overflowed = true;
        m_pending.clear();
        return false;
    }
    return true;
}

QByteArray SseLineReader::takeRemainder()
{
    return std::exchange(m_pending, {});
}
