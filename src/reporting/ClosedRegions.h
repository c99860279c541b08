#pragma once

#include "reporting/DocxTextMap.h"

#include <QList>
#include <QSet>
#include <QStringView>

// The markup of a Word body that comment marks must stay out of, found while DocxTextMap walks
// the body, and where a mark goes instead:
// - content controls (w:sdt): LibreOffice drops the text of a plain-text control that holds a
//   mark, and the first paragraph of a control around paragraphs; a locked control refuses them;
// - fields, simple (w:fldSimple) or complex (from a w:fldChar "begin" to its "end"): a mark in the
//   result is lost when the field is updated, and LibreOffice takes the comment's text into it;
// - tracked changes (w:ins, w:moveTo): rejecting another author's change would take our marks
//   with it. Deleted text (w:del, w:moveFrom) is no part of the text, so no range begins or ends
//   in it.
// A range beginning inside a region begins just before it, one ending inside ends just after it,
// so that it still holds the whole quote. In a paragraph that is beside the region. A control
// around whole paragraphs (or rows, or cells) has no paragraph around it: a range begins before
// it at the level of the body or cell, where the schema allows a range start, and ends at the
// start of the next paragraph, where the run with the comment's reference can go too.
class ClosedRegions
{
public:
    explicit ClosedRegions(QList<DocxTextMap::Region> &regions)
        : m_regions(regions)
    {}

    static bool isClosedElement(QStringView localName);

    // The region that opened first of those open now; -1 for none.
    int outermost() const { return m_open.isEmpty() ? -1 : m_open.first(); }
    // The kinds of the regions open now (DocxTextMap::Enclosure flags).
    unsigned enclosing() const;

    // A closed element (isClosedElement) whose start tag begins at tagBegin; inParagraph: it is
    // part of a paragraph's content, not a block of its own. Returns the region.
    int openElement(QStringView localName, qsizetype tagBegin, bool inParagraph);
    void closeElement(int region, qsizetype tagEnd);
    // The w:fldChar of type "begin" that starts a field begins at begin, the one of type "end"
    // that ends the innermost field open ends at end; each is a child of the run given.
    void fieldBegins(qsizetype begin, int run);
    void fieldEnds(qsizetype end, int run);
    // A paragraph's content (what follows its properties) begins at position.
    void paragraphContent(qsizetype position);
    // A text box's content ends: a control around its last paragraphs has no paragraph after it
    // in the text box, and a range must not end in the text around the box.
    void textBoxEnds() { m_endingAtNextParagraph.clear(); }

    // At the end of the body: each region's places moved out of the regions they lie in, and out
    // of those that the new places lie in, and so on (a field may begin inside a tracked change
    // and end after it). Linear in the number of regions.
    void finish();

private:
    // A place beside a region, and the region it is still inside (-1 for none).
    struct Guarded {
        DocxTextMap::Point point;
        int region = -1;
    };

    int open(Guarded before, unsigned kind);
    void close(int region);
    static void resolve(QList<Guarded> &places);

    QList<DocxTextMap::Region> &m_regions;
    QList<Guarded> m_before; // one per region
    QList<Guarded> m_after;
    QList<unsigned> m_kinds; // one per region: its DocxTextMap::Enclosure flag
    QList<int> m_open;       // in the order they opened
    QList<int> m_fields;     // the complex fields open, innermost last
    QSet<int> m_blocks;      // the regions around whole paragraphs
    QList<int> m_endingAtNextParagraph;
};
