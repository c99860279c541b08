#include "reporting/ClosedRegions.h"

bool ClosedRegions::isClosedElement(QStringView localName)
{
    return localName == u"sdt" || localName == u"fldSimple" || localName == u"ins" || localName == u"moveTo";
}

unsigned ClosedRegions::enclosing() const
{
    unsigned flags = 0;
    for (int region : m_open)
        flags |= m_kinds[region];
    return flags;
}

int ClosedRegions::open(Guarded before, unsigned kind)
{
    const int region = static_cast<int>(m_before.size());
    m_before.append(before);
    m_after.append(Guarded());
    m_kinds.append(kind);
    m_open.append(region);
    return region;
}

void ClosedRegions::close(int region)
{
    // Searched from the back: what closes is nearly always what opened last.
    m_open.removeAt(m_open.lastIndexOf(region));
}

int ClosedRegions::openElement(QStringView localName, qsizetype tagBegin, bool inParagraph)
{
    const unsigned kind = localName == u"sdt"         ? DocxTextMap::inControl
                          : localName == u"fldSimple" ? DocxTextMap::inField
                                                      : DocxTextMap::inRevision;
    const int region = open({{tagBegin, -1}, outermost()}, kind);
    if (!inParagraph)
        m_blocks.insert(region);
    return region;
}

void ClosedRegions::closeElement(int region, qsizetype tagEnd)
{
    close(region);
    if (m_blocks.contains(region))
        m_endingAtNextParagraph.append(region);
    else
        m_after[region] = {{tagEnd, -1}, outermost()};
}

void ClosedRegions::fieldBegins(qsizetype begin, int run)
{
    m_fields.append(open({{begin, run}, outermost()}, DocxTextMap::inField));
}

void ClosedRegions::fieldEnds(qsizetype end, int run)
{
    // An end without a begin (its begin was deleted) closes nothing.
    if (m_fields.isEmpty())
        return;
    const int field = m_fields.takeLast();
    close(field);
    m_after[field] = {{end, run}, outermost()};
}

void ClosedRegions::paragraphContent(qsizetype position)
{
    for (int region : std::as_const(m_endingAtNextParagraph))
        m_after[region] = {{position, -1}, outermost()};
    m_endingAtNextParagraph.clear();
}

void ClosedRegions::resolve(QList<Guarded> &places)
{
    // A place inside a region takes that region's place, until one lies in no region. Each place
    // is settled once: a walk stops at the first settled one and settles all it passed.
    QList<int> passed;
    for (int region = 0; region < places.size(); ++region) {
        passed.clear();
        int at = region;
        while (places[at].region >= 0 && places[at].point.position >= 0) {
            passed.append(at);
            at = places[at].region;
            if (passed.size() > places.size())
                break; // a cycle cannot happen (each step goes outward); never loop on a broken map
        }
        const DocxTextMap::Point settled = passed.size() > places.size() ? DocxTextMap::Point() : places[at].point;
        for (int p : std::as_const(passed))
            places[p] = {settled, -1};
        places[at].region = -1;
    }
}

void ClosedRegions::finish()
{
    resolve(m_before);
    resolve(m_after);
    m_regions.clear();
    m_regions.reserve(m_before.size());
    for (qsizetype i = 0; i < m_before.size(); ++i)
        m_regions.append({m_before[i].point, m_after[i].point});
}
