/*
 * Rebuilds the loader's text from word/document.xml while recording where each of its characters
 * came from. A Walker drives a QXmlStreamReader and an XmlTagScanner in lockstep: every start or
 * end event from the reader must match the next tag the scanner finds, which gives each element
 * its UTF-16 offsets. startElement records runs, text elements, paragraphs, fields and text boxes
 * and tells ClosedRegions what opens; endElement fills in end positions and closes regions;
 * characters appends w:t text with one origin per character. At the end the regions are finished,
 * then line endings are unified and the text trimmed, keeping origins aligned with the final text.
 */
#include "reporting/DocxTextMap.h"

#include "documents/WordprocessingNames.h"
#include "reporting/ClosedRegions.h"
#include "reporting/XmlTagScanner.h"

#include <QXmlStreamReader>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

using namespace WordprocessingNames;

// Walks the XML once with the reader (for the text, exactly as the application's body reader
// takes it) and the tag scanner (for where each element is), telling the closed regions what it
// passes.
class Walker
{
public:
    // m_xml is a reference, so the string must outlive the Walker; the reader and the scanner both
    // read that same string.
    explicit Walker(const QString &xml)
        : m_xml(xml)
        , m_reader(xml)
        , m_scanner(xml)
    {
        // With namespace processing off, names stay qualified and prefixes are matched by hand
        // against those learnPrefixes finds on the root.
        m_reader.setNamespaceProcessing(false);
    }

    std::optional<DocxTextMap> run();

private:
    enum class Tag { run, text, other };
    enum class NodeKind {
        run,
        text,
        runProperties,
        body,
        paragraph,
        paragraphProperties,
        fieldBegin,
        fieldEnd,
        textBox,
        other
    };
    // One per open element, pushed in startElement and popped in endElement, including skipped and
    // foreign elements, so the stack stays paired with the reader's events. index points into runs
    // for run, runProperties-parent and field nodes, and into elements for text nodes.
    struct Node {
        NodeKind kind = NodeKind::other;
        int index = -1;
        qsizetype begin = 0;
        int region = -1;          // the closed region the element is
        bool inParagraph = false; // part of a paragraph's content (else of the body, a table, a cell)
    };

    bool startElement();
    bool endElement();
    void characters();
    void learnPrefixes();
    void append(QChar c, DocxTextMap::Origin origin);
    void chop();
    std::optional<QStringView> wordName(QStringView qualifiedName) const
    {
        return localNameIn(qualifiedName, m_wordPrefix);
    }
    void finishText();

    const QString &m_xml;
    QXmlStreamReader m_reader;
    XmlTagScanner m_scanner;
    DocxTextMap m_map;
    QString m_raw;
    QList<DocxTextMap::Origin> m_rawOrigins;
    std::vector<Node> m_nodes; // every open element, skipped ones too
    std::vector<Tag> m_open;   // the open elements the text reader sees
    // The reader reports an empty tag as a start and an end event, but the scanner yields only one
    // tag, so its end is kept here for endElement instead of calling the scanner again.
    std::optional<qsizetype> m_emptyElementEnd;
    bool m_sawRoot = false;
    std::optional<QString> m_wordPrefix;
    std::optional<QString> m_compatibilityPrefix;
    // 1 at a skipped element and counting up for each descendant; while it is above zero, no text
    // is added and m_open is left alone.
    int m_skipDepth = 0;
    // Overwritten by every direct child of the body, so it is true only when the last child is a
    // w:sectPr.
    bool m_bodyEndsWithSectionProperties = false;
    qsizetype m_lastSectionPropertiesBegin = -1;
    // Holds a reference into m_map, so it relies on m_map being declared, and thus constructed,
    // before it.
    ClosedRegions m_closed{m_map.regions};
    // Where the content of the paragraph just begun begins, until its first child says otherwise.
    std::optional<qsizetype> m_paragraphContent;
};

// Fails on an invalid token, a DTD, a tag the scanner cannot match, a reader error, or input with
// no root element; regions and text are finished only after the whole document has been read.
std::optional<DocxTextMap> Walker::run()
{
    while (!m_reader.atEnd()) {
        switch (m_reader.readNext()) {
        case QXmlStreamReader::Invalid:
        case QXmlStreamReader::DTD:
            return std::nullopt;
        case QXmlStreamReader::StartElement:
            if (!startElement())
                return std::nullopt;
            break;
        case QXmlStreamReader::EndElement:
            if (!endElement())
                return std::nullopt;
            break;
        case QXmlStreamReader::Characters:
            characters();
            break;
        default:
            break;
        }
    }
    if (m_reader.hasError() || !m_sawRoot)
        return std::nullopt;
    m_closed.finish();
    finishText();
    return std::move(m_map);
}

// Called only for the root element, so namespaces declared deeper are not seen. A plain xmlns
// gives the empty prefix and sliced(6) drops "xmlns:"; if several declarations bind the word
// namespace, the last one wins.
void Walker::learnPrefixes()
{
    for (const QXmlStreamAttribute &attribute : m_reader.attributes()) {
        const QStringView name = attribute.qualifiedName();
        if (name != u"xmlns" && !name.startsWith(u"xmlns:"))
            continue;
        const QString prefix = name == u"xmlns" ? QString() : name.sliced(6).toString();
        if (attribute.value() == wordNamespace || attribute.value() == strictWordNamespace) {
            m_wordPrefix = prefix;
            m_map.wordPrefix = prefix;
            m_map.wordNamespace = attribute.value().toString();
        } else if (attribute.value() == compatibilityNamespace) {
            m_compatibilityPrefix = prefix;
        }
    }
}

void Walker::append(QChar c, DocxTextMap::Origin origin)
{
    m_raw += c;
    m_rawOrigins.append(origin);
}

void Walker::chop()
{
    m_raw.chop(1);
    m_rawOrigins.removeLast();
}

// The position bookkeeping before the text rules runs for every element, skipped ones included, so
// runs inside deleted text still get their ranges.
bool Walker::startElement()
{
    const XmlTagScanner::Tag tag = m_scanner.next();
    const QStringView qualifiedName = m_reader.qualifiedName();
    if ((tag.kind != XmlTagScanner::Kind::start && tag.kind != XmlTagScanner::Kind::empty) || tag.name != qualifiedName)
        return false;
    if (tag.kind == XmlTagScanner::Kind::empty)
        m_emptyElementEnd = tag.end;

    if (!m_sawRoot) {
        m_sawRoot = true;
        learnPrefixes();
    }
    const std::optional<QStringView> word = wordName(qualifiedName);
    const Node parent = m_nodes.empty() ? Node() : m_nodes.back();
    Node node;
    node.begin = tag.begin;
    node.inParagraph = parent.inParagraph;

    // Where things are, whatever the text reader makes of them.
    if (parent.kind == NodeKind::run) {
        DocxTextMap::Run &run = m_map.runs[parent.index];
        // w:rPr counts as the run's properties only as its first child; any other first child sets
        // contentBegin, and later children leave it unchanged.
        if (word == u"rPr" && run.propertiesBegin < 0 && run.contentBegin < 0) {
            node.kind = NodeKind::runProperties;
            run.propertiesBegin = tag.begin;
        } else if (run.contentBegin < 0) {
            run.contentBegin = tag.begin;
        }
    } else if (parent.kind == NodeKind::body) {
        m_bodyEndsWithSectionProperties = word == u"sectPr";
        if (m_bodyEndsWithSectionProperties)
            m_lastSectionPropertiesBegin = tag.begin;
    }
    // A paragraph's first child that is not w:pPr fixes its content start at the end of the
    // paragraph's start tag; a w:pPr defers the decision until that w:pPr ends.
    if (parent.kind == NodeKind::paragraph && m_paragraphContent) {
        if (word == u"pPr") {
            node.kind = NodeKind::paragraphProperties;
        } else {
            m_closed.paragraphContent(*m_paragraphContent);
            m_paragraphContent.reset();
        }
    }
    // The id attribute takes the element's own prefix: "w:commentReference" minus
    // "commentReference" leaves "w:", so the attribute read is "w:id". Ids that are not integers
    // are ignored.
    if (word == u"commentRangeStart" || word == u"commentRangeEnd" || word == u"commentReference") {
        bool ok = false;
        const int id =
            m_reader.attributes().value(qualifiedName.first(qualifiedName.size() - word->size()) + u"id"_s).toInt(&ok);
        if (ok)
            m_map.highestCommentId = std::max(m_map.highestCommentId, id);
    }

    // The text, exactly as the body reader takes it.
    if (m_skipDepth > 0) {
        ++m_skipDepth;
    } else if (word) {
        const QStringView name = *word;
        if (isSkippedWordElement(name)) {
            m_skipDepth = 1;
        } else {
            // A tab, break or no-break hyphen yields a character only when its parent is a run;
            // its origin has element -1, so no comment range can begin or end on it.
            const bool inRun = !m_open.empty() && m_open.back() == Tag::run;
            if (inRun && (name == u"tab" || name == u"ptab"))
                append(u'\t', {});
            else if (inRun && (name == u"br" || name == u"cr"))
                append(u'\n', {});
            else if (inRun && name == u"noBreakHyphen")
                append(u'-', {});
            // Every word element that is not skipped is pushed here, so endElement can pop exactly
            // once for it.
            m_open.push_back(name == u"r" ? Tag::run : name == u"t" ? Tag::text : Tag::other);
            if (name == u"p") {
                node.inParagraph = true;
            } else if (name == u"body" || name == u"tbl" || name == u"tr" || name == u"tc" || name == u"txbxContent") {
                node.inParagraph = false;
            }
            // The chain is exclusive: an element that opens a closed region is not also recorded
            // as a paragraph, field, text box, run or text element here.
            if (ClosedRegions::isClosedElement(name)) {
                node.region = m_closed.openElement(name, tag.begin, parent.inParagraph);
            } else if (name == u"p" && tag.kind == XmlTagScanner::Kind::start) {
                // An empty <w:p/> has no content to put markers in.
                node.kind = NodeKind::paragraph;
                m_paragraphContent = tag.end;
            } else if (name == u"fldChar" && parent.kind == NodeKind::run) {
                // The fldCharType attribute is read with the element's own prefix, as with the
                // comment ids above.
                const QString type = qualifiedName.first(qualifiedName.size() - name.size()) + u"fldCharType"_s;
                const QStringView value = m_reader.attributes().value(type);
                node.kind = value == u"begin" ? NodeKind::fieldBegin
                            : value == u"end" ? NodeKind::fieldEnd
                                              : NodeKind::other;
                node.index = parent.index;
            } else if (name == u"txbxContent") {
                node.kind = NodeKind::textBox;
            } else if (name == u"r") {
                node.kind = NodeKind::run;
                node.index = static_cast<int>(m_map.runs.size());
                DocxTextMap::Run run;
                run.name = qualifiedName.toString();
                run.startBegin = tag.begin;
                run.startEnd = tag.end;
                m_map.runs.append(run);
            } else if (name == u"t") {
                node.kind = NodeKind::text;
                node.index = static_cast<int>(m_map.elements.size());
                DocxTextMap::TextElement element;
                element.name = qualifiedName.toString();
                element.begin = tag.begin;
                // A w:t whose parent is not a run gets -1, and the region fields record the closed
                // regions open around it at this moment.
                element.run = parent.kind == NodeKind::run ? parent.index : -1;
                element.region = m_closed.outermost();
                element.enclosing = m_closed.enclosing();
                m_map.elements.append(element);
            } else if (name == u"body") {
                node.kind = NodeKind::body;
            }
        }
    } else if (localNameIn(qualifiedName, m_compatibilityPrefix) == u"Fallback") {
        m_skipDepth = 1;
    } else {
        // Elements of other namespaces hide the run or text below them from the text rules until
        // they end.
        m_open.push_back(Tag::other);
    }
    m_nodes.push_back(node);
    return true;
}

bool Walker::endElement()
{
    qsizetype begin = 0;
    qsizetype end = 0;
    // For an empty tag, begin and end are both its end, so it is reported as a zero-width end tag.
    if (m_emptyElementEnd) {
        begin = end = *m_emptyElementEnd;
        m_emptyElementEnd.reset();
    } else {
        const XmlTagScanner::Tag tag = m_scanner.next();
        if (tag.kind != XmlTagScanner::Kind::end || tag.name != m_reader.qualifiedName())
            return false;
        begin = tag.begin;
        end = tag.end;
    }
    if (m_nodes.empty())
        return false;
    const Node node = m_nodes.back();
    m_nodes.pop_back();
    switch (node.kind) {
    case NodeKind::run:
        m_map.runs[node.index].endBegin = begin;
        m_map.runs[node.index].endEnd = end;
        break;
    case NodeKind::text:
        m_map.elements[node.index].end = end;
        break;
    case NodeKind::runProperties:
        // After the pop, the back of the stack is the run that owns these properties.
        m_map.runs[m_nodes.back().index].propertiesEnd = end;
        break;
    case NodeKind::body:
        // E.g. a body ending in <w:sectPr>: insertion goes at that sectPr's start, otherwise at
        // the start of </w:body>.
        m_map.bodyEndInsertion = m_bodyEndsWithSectionProperties ? m_lastSectionPropertiesBegin : begin;
        break;
    case NodeKind::paragraph:
    case NodeKind::paragraphProperties:
        if (m_paragraphContent) {
            // Content begins after the properties, or at the end of a paragraph without any.
            m_closed.paragraphContent(node.kind == NodeKind::paragraph ? *m_paragraphContent : end);
            m_paragraphContent.reset();
        }
        break;
    case NodeKind::fieldBegin:
        m_closed.fieldBegins(node.begin, node.index);
        break;
    case NodeKind::fieldEnd:
        m_closed.fieldEnds(end, node.index);
        break;
    case NodeKind::textBox:
        m_closed.textBoxEnds();
        break;
    case NodeKind::other:
        break;
    }
    if (node.region >= 0)
        m_closed.closeElement(node.region, end);
    // Each child's end overwrites contentEnd, so the last child's end remains; the properties
    // never count as content.
    if (node.kind != NodeKind::runProperties && !m_nodes.empty() && m_nodes.back().kind == NodeKind::run)
        m_map.runs[m_nodes.back().index].contentEnd = end;

    // Skipped elements were never pushed onto m_open, so the count is decremented and nothing is
    // popped or appended.
    if (m_skipDepth > 0) {
        --m_skipDepth;
        return true;
    }
    if (!m_open.empty())
        m_open.pop_back();
    const std::optional<QStringView> name = wordName(m_reader.qualifiedName());
    if (!name)
        return true;
    if (*name == u"p") {
        append(u'\n', {});
    } else if (*name == u"tc") {
        if (m_raw.endsWith(u'\n'))
            chop();
        append(u'\t', {});
    } else if (*name == u"tr") {
        if (m_raw.endsWith(u'\t'))
            chop();
        append(u'\n', {});
    }
    return true;
}

void Walker::characters()
{
    // Only character data whose innermost element is a w:t counts; text inside a foreign element
    // within a w:t is left out.
    if (m_skipDepth > 0 || m_open.empty() || m_open.back() != Tag::text)
        return;
    const int index = m_nodes.back().index;
    DocxTextMap::TextElement &element = m_map.elements[index];
    const QStringView text = m_reader.text();
    for (qsizetype i = 0; i < text.size(); ++i)
        append(text[i], {index, element.text.size() + i, 1});
    element.text += text;
}

void Walker::finishText()
{
    // Line endings unified as the loader does: "\r\n" and a lone '\r' become '\n'.
    QString text;
    QList<DocxTextMap::Origin> origins;
    text.reserve(m_raw.size());
    origins.reserve(m_raw.size());
    for (qsizetype i = 0; i < m_raw.size(); ++i) {
        DocxTextMap::Origin origin = m_rawOrigins[i];
        if (m_raw[i] != u'\r') {
            text += m_raw[i];
            origins.append(origin);
            continue;
        }
        if (i + 1 < m_raw.size() && m_raw[i + 1] == u'\n') {
            const DocxTextMap::Origin &next = m_rawOrigins[i + 1];
            // A "\r\n" pair from one element becomes one '\n' with width 2: "x\r\ny" gives "x\ny"
            // with widths 1, 2, 1; a lone '\r' keeps width 1.
            if (origin.element >= 0 && next.element == origin.element)
                origin.width += next.width;
            ++i;
        }
        text += u'\n';
        origins.append(origin);
    }
    // Trimmed as QString::trimmed() does.
    qsizetype first = 0;
    qsizetype last = text.size();
    // Origins are sliced by the same bounds as the text, so there is still one per character.
    while (first < last && text[first].isSpace())
        ++first;
    while (last > first && text[last - 1].isSpace())
        --last;
    m_map.text = text.sliced(first, last - first);
    m_map.origins = origins.sliced(first, last - first);
}

} // namespace

// The Walker is used once and discarded; its map is moved out on success.
std::optional<DocxTextMap> DocxTextMap::build(const QString &xml)
{
    return Walker(xml).run();
}
