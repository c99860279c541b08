/*
 * Passes each chunk through DocxMarkupFilter, then feeds the kept bytes to a QXmlStreamReader and
 * builds the text as tokens arrive. A stack of open elements tells whether character data lies
 * directly inside a w:t element. m_skipDepth counts nesting inside a skipped subtree, so none of
 * its text or breaks are added. Failure is sticky: once m_failed is set, later chunks are ignored
 * and finish() returns nothing, as it also does when the root element never closed.
 */
#include "documents/DocxBodyText.h"
#include "documents/WordprocessingNames.h"

using namespace Qt::StringLiterals;
using namespace WordprocessingNames;

DocxBodyText::DocxBodyText()
{
    // Prefixes are matched by hand through learnPrefixes and localNameIn, so qualified names are
    // compared as written.
    m_reader.setNamespaceProcessing(false);
}

void DocxBodyText::addData(QByteArrayView chunk)
{
    if (m_failed)
        return;
    // The buffer is reused for every chunk and must hold only this chunk's output before it goes
    // to the reader.
    m_filtered.clear();
    m_filter.filter(chunk, m_filtered);
    feedReader();
}

void DocxBodyText::feedReader()
{
    if (m_filtered.isEmpty())
        return;
    if (m_ended) {
        // The reader stops at the end of the root element; what comes in later must be white
        // space, just as when it arrives together with the document.
        if (!m_filtered.trimmed().isEmpty())
            m_failed = true;
        return;
    }
    m_reader.addData(m_filtered);
    parseAvailable();
}

std::optional<QString> DocxBodyText::finish()
{
    if (m_failed)
        return std::nullopt;
    m_filtered.clear();
    // The filter now releases any tag start it held back for lack of lookahead, so the reader sees
    // the last bytes.
    m_filter.finish(m_filtered);
    feedReader();
    parseAvailable();
    if (m_failed || !m_ended)
        return std::nullopt;
    return std::move(m_text);
}

std::optional<QString> DocxBodyText::fromXml(QByteArrayView xml)
{
    DocxBodyText body;
    body.addData(xml);
    return body.finish();
}

void DocxBodyText::parseAvailable()
{
    while (!m_failed && !m_ended) {
        const QXmlStreamReader::TokenType token = m_reader.readNext();
        switch (token) {
        // PrematureEndOfDocumentError only means the chunk ended mid-document; any other error
        // fails for good.
        case QXmlStreamReader::Invalid:
            // Running out of data is not an error until finish(): more may be added.
            if (m_reader.error() != QXmlStreamReader::PrematureEndOfDocumentError)
                m_failed = true;
            return;
        case QXmlStreamReader::EndDocument:
            m_ended = true;
            return;
        case QXmlStreamReader::DTD:
            m_failed = true;
            return;
        case QXmlStreamReader::StartElement:
            startElement();
            break;
        case QXmlStreamReader::EndElement:
            endElement();
            break;
        case QXmlStreamReader::Characters:
            // Only character data whose innermost open element is w:t counts, so text in other
            // elements is dropped.
            if (m_skipDepth == 0 && !m_open.empty() && m_open.back() == Tag::text)
                m_text += m_reader.text();
            break;
        default:
            break;
        }
    }
}

void DocxBodyText::learnPrefixes()
{
    for (const QXmlStreamAttribute &attribute : m_reader.attributes()) {
        const QStringView name = attribute.qualifiedName();
        if (name != u"xmlns" && !name.startsWith(u"xmlns:"))
            continue;
        // "xmlns" binds the default namespace and gives an empty prefix; "xmlns:" is 6 bytes, so
        // "xmlns:w" gives "w". A later declaration of the same namespace replaces an earlier one.
        const QString prefix = name == u"xmlns" ? QString() : name.sliced(6).toString();
        if (isWord(attribute.value()))
            m_wordPrefix = prefix;
        else if (attribute.value() == compatibilityNamespace)
            m_compatibilityPrefix = prefix;
    }
}

std::optional<QStringView> DocxBodyText::wordName(QStringView qualifiedName) const
{
    return localNameIn(qualifiedName, m_wordPrefix);
}

void DocxBodyText::startElement()
{
    if (m_skipDepth > 0) {
        ++m_skipDepth;
        return;
    }
    // The first start element is the root, the only place prefixes are read.
    if (!m_sawRoot) {
        m_sawRoot = true;
        learnPrefixes();
    }
    const QStringView qualifiedName = m_reader.qualifiedName();
    if (const std::optional<QStringView> word = wordName(qualifiedName)) {
        const QStringView name = *word;
        if (isSkippedWordElement(name)) {
            // Depth 1 counts this element itself; its end tag brings the depth back to 0. It is
            // not pushed on m_open, which matches endElement returning early while skipping.
            m_skipDepth = 1;
            return;
        }
        const bool inRun = !m_open.empty() && m_open.back() == Tag::run;
        // Tabs and breaks count only as direct children of a run, not elsewhere.
        if (inRun && (name == u"tab" || name == u"ptab"))
            m_text += u'\t';
        else if (inRun && (name == u"br" || name == u"cr"))
            m_text += u'\n';
        else if (inRun && name == u"noBreakHyphen")
            m_text += u'-';
        // Every element outside a skipped subtree is pushed, so each end tag pops exactly one
        // entry.
        m_open.push_back(name == u"r" ? Tag::run : name == u"t" ? Tag::text : Tag::other);
        return;
    }
    if (localNameIn(qualifiedName, m_compatibilityPrefix) == u"Fallback") {
        m_skipDepth = 1;
        return;
    }
    m_open.push_back(Tag::other);
}

void DocxBodyText::endElement()
{
    if (m_skipDepth > 0) {
        --m_skipDepth;
        return;
    }
    if (!m_open.empty())
        m_open.pop_back();
    const std::optional<QStringView> name = wordName(m_reader.qualifiedName());
    if (!name)
        return;
    // Example: a cell with paragraphs "a" and "b" gives "a\nb\n", then "a\nb\t" at its end; a row
    // "x\ty\t" becomes "x\ty\n".
    if (*name == u"p") {
        m_text += u'\n';
    } else if (*name == u"tc") {
        // The cell's last paragraph ends the cell, not a line.
        if (m_text.endsWith(u'\n'))
            m_text.chop(1);
        m_text += u'\t';
    } else if (*name == u"tr") {
        if (m_text.endsWith(u'\t'))
            m_text.chop(1);
        m_text += u'\n';
    }
}
