/*
 * Inserts comment range markers into a Word body's XML by collecting edits against positions in
 * the original string, then splicing them in during one pass. addRanges turns each boundary into a
 * Place through the DocxTextMap. An edge at a run's edge becomes an insertion before its start tag
 * or after its end tag; an edge between a run's children splits the run there; an edge inside a
 * w:t rewrites that element as pieces with the run split between them. An edge in a closed region
 * takes the region's before or after point. result() sorts the edits and copies the XML between
 * them.
 */
#include "reporting/DocumentXmlAnnotator.h"

#include "reporting/WordComments.h"
#include "reporting/WordMarkup.h"
#include "reporting/XmlText.h"

#include <QMap>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// A piece of a split w:t, its characters kept exactly (a tab or line feed inside a w:t stays
// one, as a character reference).
QString textElement(const QString &name, QStringView text)
{
    // Escaping goes through XmlText::escaped, and xml:space="preserve" keeps spaces at the ends of
    // a piece that a split leaves there.
    return u'<' + name + " xml:space=\"preserve\">"_L1 + XmlText::escaped(text) + "</"_L1 + name + u'>';
}

} // namespace

DocumentXmlAnnotator::DocumentXmlAnnotator(const QString &xml, const DocxTextMap &map)
    : m_xml(xml)
    , m_map(map)
{}

bool DocumentXmlAnnotator::isAnchorable(qsizetype position) const
{
    // Origins are indexed by text position. A character with no w:t behind it has no run to place
    // a marker in.
    const DocxTextMap::Origin &origin = m_map.origins[position];
    if (origin.element < 0)
        return false;
    const DocxTextMap::TextElement &element = m_map.elements[origin.element];
    if (element.run < 0)
        return false;
    if (element.region < 0)
        return true;
    const DocxTextMap::Region &region = m_map.regions[element.region];
    // A negative position means no place was found on that side of the region, so a range edge
    // there could not be moved out.
    return region.before.position >= 0 && region.after.position >= 0;
}

DocumentXmlAnnotator::Place DocumentXmlAnnotator::placeAt(const DocxTextMap::Point &point) const
{
    Place place;
    place.position = point.position;
    // A point with no run is a bare XML position (a closed element's tag), where the markers are
    // inserted as they stand.
    if (point.run < 0)
        return place;
    const DocxTextMap::Run &run = m_map.runs[point.run];
    // At the run's first or last child, the markers go outside the whole run. A point anywhere
    // else in the run, such as a field character in its middle, splits the run at that position.
    if (point.position == run.contentBegin) {
        place.position = run.startBegin;
    } else if (point.position == run.contentEnd) {
        place.position = run.endEnd;
    } else {
        place.kind = Place::Kind::betweenChildren;
        place.run = point.run;
    }
    return place;
}

DocumentXmlAnnotator::Place DocumentXmlAnnotator::placeOf(const CommentSpans::Boundary &boundary) const
{
    Place place;
    qsizetype offset = 0;
    // A start sits before the character at position; an end sits after the character before it, so
    // its offset is that character's offset plus its width in the element's text.
    if (boundary.isStart) {
        const DocxTextMap::Origin &origin = m_map.origins[boundary.position];
        place.element = origin.element;
        offset = origin.offset;
    } else {
        const DocxTextMap::Origin &origin = m_map.origins[boundary.position - 1];
        place.element = origin.element;
        offset = origin.offset + origin.width;
    }
    const DocxTextMap::TextElement &element = m_map.elements[place.element];
    // Inside a closed region the character's own place is ignored and the region's resolved before
    // or after point is used.
    if (element.region >= 0)
        return placeAt(boundary.isStart ? m_map.regions[element.region].before : m_map.regions[element.region].after);
    const DocxTextMap::Run &run = m_map.runs[element.run];
    place.run = element.run;
    // Strictly inside the text means a split. For the text "abcdef", an end after 'c' gives offset
    // 3 and cuts between "abc" and "def".
    if (offset > 0 && offset < element.text.size()) {
        place.kind = Place::Kind::insideText;
        place.offset = offset;
    } else if (offset == 0) {
        // At the start of the run's first child the range begins before the whole run.
        const bool first = element.begin == run.contentBegin;
        place.kind = first ? Place::Kind::outsideRun : Place::Kind::betweenChildren;
        place.position = first ? run.startBegin : element.begin;
    } else {
        const bool last = element.end == run.contentEnd;
        place.kind = last ? Place::Kind::outsideRun : Place::Kind::betweenChildren;
        place.position = last ? run.endEnd : element.end;
    }
    return place;
}

QString DocumentXmlAnnotator::splitWith(int run, const QString &markers) const
{
    const DocxTextMap::Run &r = m_map.runs[run];
    QString properties;
    // Properties are copied only when both bounds are set, so the reopened half formats like the
    // first.
    if (r.propertiesBegin >= 0 && r.propertiesEnd > r.propertiesBegin)
        properties = m_xml.sliced(r.propertiesBegin, r.propertiesEnd - r.propertiesBegin);
    // r.name is the run's own element name, prefix included, so the closing tag matches the start
    // tag copied from the XML.
    return "</"_L1 + r.name + u'>' + markers + m_xml.sliced(r.startBegin, r.startEnd - r.startBegin) + properties;
}

void DocumentXmlAnnotator::addRanges(const QList<CommentSpans::Span> &spans)
{
    // The body's own prefix is used, so the markers match the namespace prefix the other program
    // declared.
    const WordMarkup word(m_map.wordPrefix);
    // Markers grouped by where they go, in the order the boundaries come.
    QMap<std::pair<int, qsizetype>, QString> insideText;                 // (element, offset)
    // The QMap keeps keys sorted, and markers sharing a key are concatenated in boundary order,
    // which keeps nested ranges nested. The kind is part of the key, so a split and a plain
    // insertion at one position stay separate edits.
    QMap<std::pair<qsizetype, int>, std::pair<int, QString>> atPosition; // (position, kind): (run, markers)
    for (const CommentSpans::Boundary &boundary : CommentSpans::boundaries(spans)) {
        const QString marker = boundary.isStart ? WordComments::rangeStart(word, boundary.comment)
                                                : WordComments::rangeEnd(word, boundary.comment);
        const Place place = placeOf(boundary);
        if (place.kind == Place::Kind::insideText) {
            insideText[{place.element, place.offset}] += marker;
        } else {
            auto &[run, markers] = atPosition[{place.position, static_cast<int>(place.kind)}];
            // The run is overwritten by every boundary at this key; it only matters for
            // betweenChildren, where splitWith needs it.
            run = place.run;
            markers += marker;
        }
    }

    for (auto it = atPosition.cbegin(); it != atPosition.cend(); ++it) {
        const qsizetype position = it.key().first;
        const auto &[run, markers] = it.value();
        const bool outside = static_cast<Place::Kind>(it.key().second) == Place::Kind::outsideRun;
        // Insertions have begin == end, and their order is the count of edits so far.
        m_edits.append(
            {position, position, outside ? markers : splitWith(run, markers), static_cast<int>(m_edits.size())});
    }

    // Each w:t with cuts inside is written again as pieces with the run split between them.
    for (auto it = insideText.cbegin(); it != insideText.cend();) {
        const int index = it.key().first;
        const DocxTextMap::TextElement &element = m_map.elements[index];
        QString replacement;
        qsizetype from = 0;
        for (; it != insideText.cend() && it.key().first == index; ++it) {
            const qsizetype offset = it.key().second;
            replacement += textElement(element.name, QStringView(element.text).sliced(from, offset - from));
            replacement += splitWith(element.run, it.value());
            from = offset;
        }
        replacement += textElement(element.name, QStringView(element.text).sliced(from));
        // The replacement covers the whole original element, from its start tag to its end tag.
        m_edits.append({element.begin, element.end, replacement, static_cast<int>(m_edits.size())});
    }
}

std::optional<QString> DocumentXmlAnnotator::result() const
{
    QList<Edit> edits = m_edits;
    // Insertions at a place come before a replacement starting there, and in the order made.
    std::sort(edits.begin(), edits.end(), [](const Edit &a, const Edit &b) {
        if (a.begin != b.begin)
            return a.begin < b.begin;
        if ((a.end == a.begin) != (b.end == b.begin))
            return a.end == a.begin;
        return a.order < b.order;
    });
    QString out;
    // The reserve leaves room for about one sixteenth more than the input.
    out.reserve(m_xml.size() + m_xml.size() / 16);
    qsizetype at = 0;
    for (const Edit &edit : edits) {
        // An edit beginning before the previous one ended would duplicate or drop XML, so the
        // whole result is refused.
        if (edit.begin < at)
            return std::nullopt; // overlapping edits cannot happen; never write a broken body
        out += QStringView(m_xml).sliced(at, edit.begin - at);
        out += edit.text;
        at = edit.end;
    }
    out += QStringView(m_xml).sliced(at);
    return out;
}
