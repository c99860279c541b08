/*
 * Scans raw bytes with a state machine. In content it copies text up to the next '<'. beginMarkup
 * then classifies the markup, and process follows it to its end in the tag, comment, CDATA or
 * processing-instruction state, copying bytes unless they lie inside a dropped subtree. State
 * survives between chunks, including an open quote or a partial terminator run, so any construct
 * may span chunks. Only a markup start shorter than the lookahead is held back and joined to the
 * next chunk. The first start tag is collected and checked for the w prefix declaration before any
 * subtree can be dropped.
 */
#include "documents/DocxMarkupFilter.h"

#include <cstring>

namespace {

// A name must be followed by a name-ending byte, so "w:rPrChange" does not match "rPr".
constexpr QByteArrayView skippedNames[] = {"rPr", "pPr", "tblPr", "trPr", "tcPr", "sectPr"};
// Bytes needed after '<' to tell every construct apart: "</w:sectPr" plus one delimiter.
constexpr qsizetype lookahead = 12;
// A root start tag longer than this is not from a Word producer: no filtering then.
constexpr qsizetype maxRootTagSize = 64 * 1024;

bool isNameEnd(char c)
{
    return c == '>' || c == '/' || c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The skipped element named right after "w:" at data[at], if any.
QByteArrayView skippedNameAt(QByteArrayView data, qsizetype at)
{
    const QByteArrayView rest = data.sliced(at);
    if (!rest.startsWith("w:"))
        return {};
    for (QByteArrayView name : skippedNames) {
        const qsizetype end = 2 + name.size();
        // rest.size() > end guarantees that rest[end] exists before it is read.
        if (rest.size() > end && rest.sliced(2, name.size()) == name && isNameEnd(rest[end]))
            return name;
    }
    return {};
}

bool declaresWordPrefix(const QByteArray &rootTag)
{
    // The declaration must match byte for byte, with either quote. A space before '=' or another
    // prefix leaves filtering off, and the byte before it must be white space so that a longer
    // attribute name ending in "xmlns:w=" does not count.
    for (const char *uri : {"http://schemas.openxmlformats.org/wordprocessingml/2006/main",
                            "http://purl.oclc.org/ooxml/wordprocessingml/main"}) {
        for (const char quote : {'"', '\''}) {
            const QByteArray declaration = QByteArray("xmlns:w=").append(quote).append(uri).append(quote);
            const qsizetype at = rootTag.indexOf(declaration);
            if (at > 0 && isSpace(rootTag[at - 1]))
                return true;
        }
    }
    return false;
}

} // namespace

void DocxMarkupFilter::filter(QByteArrayView chunk, QByteArray &out)
{
    // With nothing held back, the chunk is scanned in place without copying.
    if (m_held.isEmpty()) {
        process(chunk, false, out);
        return;
    }
    // Held bytes go in front of the new chunk, so the markup start is classified whole.
    QByteArray data = std::move(m_held);
    m_held.clear();
    data += chunk;
    process(data, false, out);
}

void DocxMarkupFilter::finish(QByteArray &out)
{
    // atEnd lets beginMarkup classify a markup start with fewer bytes than the lookahead.
    QByteArray data = std::move(m_held);
    m_held.clear();
    process(data, true, out);
}

void DocxMarkupFilter::process(QByteArrayView data, bool atEnd, QByteArray &out)
{
    const char *bytes = data.data();
    const qsizetype size = data.size();
    qsizetype at = 0;
    while (at < size) {
        switch (m_state) {
        case State::content: {
            const void *found = std::memchr(bytes + at, '<', static_cast<size_t>(size - at));
            const qsizetype lt = found ? static_cast<const char *>(found) - bytes : size;
            if (!dropping())
                out.append(bytes + at, lt - at);
            if (lt == size)
                return;
            qsizetype next = lt;
            if (!beginMarkup(data, lt, atEnd, out, next)) {
                // Fewer than lookahead bytes follow the '<' here, so at most 11 bytes are held.
                m_held = data.sliced(lt).toByteArray();
                return;
            }
            at = next;
            break;
        }
        case State::tag: {
            const qsizetype start = at;
            // Quotes are tracked, so a '>' inside an attribute value does not end the tag.
            while (at < size) {
                const char c = bytes[at++];
                if (m_quote) {
                    if (c == m_quote)
                        m_quote = 0;
                } else if (c == '"' || c == '\'') {
                    m_quote = c;
                } else if (c == '>') {
                    break;
                }
                // Example: `<w:rPr w:x="a" />` leaves '/', marking an empty element.
                if (!isSpace(c) && c != '>')
                    m_lastTagByte = c;
            }
            // If the chunk ran out first, the tag continues in the next chunk with the same quote
            // state.
            const bool ended = bytes[at - 1] == '>' && m_quote == 0;
            if (!m_dropTag)
                out.append(bytes + start, at - start);
            if (m_tagKind == TagKind::root) {
                // The piece that crosses the cap is still appended, which makes the size reach the
                // limit, so endTag turns filtering off.
                if (m_rootTag.size() < maxRootTagSize)
                    m_rootTag.append(bytes + start, at - start);
            }
            if (ended)
                endTag();
            break;
        }
        case State::comment:
        case State::cdata:
        case State::processingInstruction: {
            // A comment ends at "-->", CDATA at "]]>", a processing instruction at "?>": '>' after
            // at least needed run bytes.
            const char run = m_state == State::comment ? '-' : m_state == State::cdata ? ']' : '?';
            const int needed = m_state == State::processingInstruction ? 1 : 2;
            const qsizetype start = at;
            bool ended = false;
            while (at < size && !ended) {
                const char c = bytes[at++];
                if (c == '>' && m_terminatorRun >= needed)
                    ended = true;
                else
                    m_terminatorRun = (c == run) ? m_terminatorRun + 1 : 0;
            }
            if (!dropping())
                out.append(bytes + start, at - start);
            if (ended)
                m_state = State::content;
            break;
        }
        }
    }
}

bool DocxMarkupFilter::beginMarkup(QByteArrayView data, qsizetype at, bool atEnd, QByteArray &out, qsizetype &next)
{
    // Without enough bytes, "<!-" and "<!--" or "<w:rP" and "<w:rPr " could not be told apart.
    if (!atEnd && data.size() - at < lookahead)
        return false;
    const QByteArrayView rest = data.sliced(at);
    // Copies the opener, skips past it and resets the run, so the dashes of "<!--" do not count
    // towards "-->".
    const auto open = [&](State state, qsizetype length) {
        if (!dropping())
            out.append(rest.first(length));
        m_state = state;
        m_terminatorRun = 0;
        next = at + length;
        return true;
    };
    if (rest.startsWith("<!--"))
        return open(State::comment, 4);
    if (rest.startsWith("<![CDATA["))
        return open(State::cdata, 9);
    if (rest.startsWith("<?"))
        return open(State::processingInstruction, 2);

    // A start or end tag (or a declaration such as DOCTYPE, which the reader will refuse).
    const bool closing = rest.size() > 1 && rest[1] == '/';
    const QByteArrayView name = m_enabled ? skippedNameAt(rest, closing ? 2 : 1) : QByteArrayView();
    m_tagKind = TagKind::other;
    // A same-name open tag inside the dropped subtree is skippedOpen and deepens the nesting;
    // other skipped names there stay TagKind::other but are still dropped through m_dropTag.
    if (!name.isEmpty()) {
        if (closing && dropping() && name == m_skippedName)
            m_tagKind = TagKind::skippedClose;
        else if (!closing && (!dropping() || name == m_skippedName))
            m_tagKind = TagKind::skippedOpen;
        // The name is recorded only at the outermost open, and only its own closing tag counts as
        // skippedClose.
        if (m_tagKind == TagKind::skippedOpen && !dropping())
            m_skippedName = name.toByteArray();
    } else if (!m_rootSeen && !closing && rest.size() > 1 && rest[1] != '!') {
        m_tagKind = TagKind::root;
    }
    // Example: in `<w:rPr><w:b/></w:rPr>` the open tag is skippedOpen (depth becomes 1), `<w:b/>`
    // is dropped, and `</w:rPr>` is dropped because depth falls to 0 only in endTag.
    m_dropTag = dropping() || m_tagKind == TagKind::skippedOpen;
    m_state = State::tag;
    m_quote = 0;
    m_lastTagByte = 0;
    // The tag state starts at the '<', so the whole tag is copied or dropped there.
    next = at;
    return true;
}

void DocxMarkupFilter::endTag()
{
    m_state = State::content;
    const bool empty = m_lastTagByte == '/';
    switch (m_tagKind) {
    case TagKind::skippedOpen:
        // `<w:rPr/>` is dropped alone without starting a subtree.
        if (!empty)
            ++m_depth;
        break;
    case TagKind::skippedClose:
        --m_depth;
        break;
    case TagKind::root:
        m_rootSeen = true;
        // A root tag at or above the cap means the declaration was not fully collected, so
        // filtering stays off.
        m_enabled = m_rootTag.size() < maxRootTagSize && declaresWordPrefix(m_rootTag);
        m_rootTag.clear();
        break;
    case TagKind::other:
        break;
    }
}
