/*
 * Walks the tags of XML text without parsing it. next returns each start, end or empty tag with
 * its span and name, skipping comments, CDATA and processing instructions, and ends at a doctype
 * or unfinished tag. insertBeforeRootEnd uses it to splice markup just inside the root element.
 */
#include "reporting/XmlTagScanner.h"

using namespace Qt::StringLiterals;

namespace {

bool isNameEnd(QChar c)
{
    return c == u'>' || c == u'/' || c.isSpace();
}

} // namespace

XmlTagScanner::Tag XmlTagScanner::next()
{
    const qsizetype size = m_xml.size();
    for (;;) {
        // m_at is where the previous call stopped. A Tag of kind none ends the scan, and later
        // calls return none too.
        const qsizetype lt = m_xml.indexOf(u'<', m_at);
        if (lt < 0) {
            m_at = size;
            return {};
        }
        const QStringView rest = m_xml.sliced(lt);
        const auto skipPast = [&](QStringView terminator) {
            const qsizetype found = m_xml.indexOf(terminator, lt + 2);
            m_at = found < 0 ? size : found + terminator.size();
        };
        if (rest.startsWith(u"<!--")) {
            skipPast(u"-->");
            continue;
        }
        if (rest.startsWith(u"<![CDATA[")) {
            skipPast(u"]]>");
            continue;
        }
        if (rest.startsWith(u"<?")) {
            skipPast(u"?>");
            continue;
        }
        // Any other "<!" such as a doctype stops the scan rather than being skipped.
        if (rest.startsWith(u"<!"))
            return {};

        Tag tag;
        tag.begin = lt;
        const bool closing = rest.startsWith(u"</");
        qsizetype nameEnd = lt + (closing ? 2 : 1);
        const qsizetype nameBegin = nameEnd;
        // A closing tag's name starts after "</", and names end at '>', '/' or whitespace.
        while (nameEnd < size && !isNameEnd(m_xml[nameEnd]))
            ++nameEnd;
        tag.name = m_xml.sliced(nameBegin, nameEnd - nameBegin);
        QChar quote;
        QChar last;
        qsizetype at = nameEnd;
        // A '>' inside a quoted value does not end the tag. last keeps the final non-space
        // character outside quotes, so "<a b='1' />" ends in '/' and is an empty tag.
        for (; at < size; ++at) {
            const QChar c = m_xml[at];
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (c == u'"' || c == u'\'') {
                quote = c;
            } else if (c == u'>') {
                break;
            } else if (!c.isSpace()) {
                last = c;
            }
        }
        // A tag with no closing '>' ends the scan.
        if (at >= size) {
            m_at = size;
            return {};
        }
        tag.end = at + 1;
        tag.kind = closing ? Kind::end : last == u'/' ? Kind::empty : Kind::start;
        m_at = tag.end;
        return tag;
    }
}

std::optional<QString> XmlTagScanner::insertBeforeRootEnd(QStringView xml, QStringView markup)
{
    XmlTagScanner scanner(xml);
    std::optional<Tag> first;
    Tag last;
    for (Tag tag = scanner.next(); tag.kind != Kind::none; tag = scanner.next()) {
        if (!first)
            first = tag;
        last = tag;
    }
    if (!first)
        return std::nullopt;
    // For an empty root, the search for '/' runs backwards from the character before '>': in
    // <Types x="1"/>, end-2 is already the slash.
    if (first->kind == Kind::empty) {
        // <Types .../> becomes <Types ...>markup</Types>.
        qsizetype slash = first->end - 2;
        while (slash > first->begin && xml[slash] != u'/')
            --slash;
        return xml.first(slash).toString() + u'>' + markup + "</"_L1 + first->name + u'>' + xml.sliced(first->end);
    }
    // The last tag must be the root's end tag. Trailing markup or a name mismatch returns nothing.
    if (last.kind != Kind::end || last.name != first->name)
        return std::nullopt;
    return xml.first(last.begin).toString() + markup + xml.sliced(last.begin);
}
