#pragma once

#include "reporting/CommentSpans.h"
#include "reporting/DocxTextMap.h"

#include <QString>

// Adds comment ranges to the XML of a Word body that some other program wrote, changing
// nothing else: a marker goes between two runs where a range edge falls on a run's edge, and
// where it falls inside a run, the run is split there, both halves with the run's own start
// tag and properties (bold stays bold). Only the w:t elements that are split are written anew
// (with xml:space="preserve" so that their spaces survive); every other character is copied.
// An edge inside a content control, a field or a tracked change moves out of it
// (ClosedRegions.h), so the range holds the quote and all of what it moved out of.
class DocumentXmlAnnotator
{
public:
    DocumentXmlAnnotator(const QString &xml, const DocxTextMap &map);

    // Whether a range may begin or end on the character at this text position: it must come
    // from a w:t inside a run, and if that lies in a closed region, the region must have a place
    // before and after it for the markers.
    bool isAnchorable(qsizetype position) const;

    // The spans with comment ids (span.comment is the id here); their edges must be anchorable.
    void addRanges(const QList<CommentSpans::Span> &spans);
    // The XML with the ranges added; nothing if edits overlapped (never written broken).
    std::optional<QString> result() const;

private:
    struct Edit {
        qsizetype begin = 0;
        qsizetype end = 0; // begin for an insertion
        QString text;
        int order = 0; // of insertions at one place: in the order they were made
    };
    // Where a boundary goes: before or after a whole run (no split), between two children of
    // a run, or inside a w:t.
    struct Place {
        enum class Kind { outsideRun, betweenChildren, insideText } kind = Kind::outsideRun;
        qsizetype position = 0; // the XML position for the first two kinds
        int run = -1;
        int element = -1;     // insideText
        qsizetype offset = 0; // insideText
    };

    Place placeOf(const CommentSpans::Boundary &boundary) const;
    Place placeAt(const DocxTextMap::Point &point) const;
    // Closes the run, adds the markers and opens a run like it again.
    QString splitWith(int run, const QString &markers) const;

    const QString &m_xml;
    const DocxTextMap &m_map;
    QList<Edit> m_edits;
};
