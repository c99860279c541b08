/*
 * Splits byte chunks into lines for SseLineReader. feed() walks each chunk with findLineBreak. A
 * line that ends inside the chunk is emitted as a view into the chunk, or into m_joined when it
 * began in an earlier chunk, and the unended tail goes to m_pending. A CR that ends a chunk sets
 * m_afterCarriageReturn, so a leading LF in the next chunk is skipped. Overflow sticks: after it,
 * every feed returns false.
 */
#include "engine/SseLineReader.h"

#include <cstring>

namespace {

// Position of the first CR or LF in [from, size), or size. memchr keeps this fast on long lines.
qsizetype findLineBreak(const char *data, qsizetype from, qsizetype size, qsizetype &nextCarriageReturn)
{
    // The cached CR position is rescanned only once `from` has passed it. Its starting value of -1
    // forces the first scan, so a chunk with many LFs and few CRs is not searched for a CR again
    // on every line.
    if (nextCarriageReturn < from) {
        const void *cr = std::memchr(data + from, '\r', size_t(size - from));
        nextCarriageReturn = cr ? static_cast<const char *>(cr) - data : size;
    }
    // The LF search stops at the next CR, so the earlier break wins. For "a\r\nb" the CR at 1 ends
    // the line, and the LF at 2 is then consumed as its pair.
    const void *lf = std::memchr(data + from, '\n', size_t(std::min(size, nextCarriageReturn) - from));
    return lf ? static_cast<const char *>(lf) - data : std::min(size, nextCarriageReturn);
}

} // namespace

SseLineReader::SseLineReader(qsizetype maxLineBytes)
    : m_maxLineBytes(maxLineBytes)
{}

bool SseLineReader::feed(QByteArrayView chunk, QList<QByteArrayView> &lines)
{
    if (m_overflowed)
        return false;
    const char *data = chunk.data();
    const qsizetype size = chunk.size();
    if (size == 0)
        return true;
    qsizetype start = 0;
    if (m_afterCarriageReturn) {
        // The LF of a CRLF split across two chunks: the line has already ended.
        if (data[0] == '\n')
            start = 1;
        m_afterCarriageReturn = false;
    }
    qsizetype nextCarriageReturn = -1;
    while (start <= size) {
        const qsizetype end = findLineBreak(data, start, size, nextCarriageReturn);
        if (end == size)
            break;
        const qsizetype length = end - start;
        // A line of exactly maxLineBytes is accepted and one byte more overflows. Lines already
        // added to `lines` during this call stay there.
        if (m_pending.size() + length > m_maxLineBytes) {
            m_overflowed = true;
            m_pending.clear();
            return false;
        }
        if (m_pending.isEmpty()) {
            lines.append(QByteArrayView(data + start, length));
        } else {
            // Only the first line of a chunk can continue m_pending, so m_joined is written at
            // most once per call and the view into it stays valid.
            m_joined = std::exchange(m_pending, {});
            m_joined.append(data + start, length);
            lines.append(QByteArrayView(m_joined));
        }
        qsizetype next = end + 1;
        if (data[end] == '\r') {
            if (next < size) {
                if (data[next] == '\n')
                    ++next;
            } else {
                m_afterCarriageReturn = true;
            }
        }
        start = next;
    }
    if (start < size) {
        if (m_pending.size() + (size - start) > m_maxLineBytes) {
            m_overflowed = true;
            m_pending.clear();
            return false;
        }
        m_pending.append(data + start, size - start);
    }
    return true;
}

QByteArray SseLineReader::takeRemainder()
{
    return std::exchange(m_pending, {});
}
