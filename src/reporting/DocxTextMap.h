#pragma once

#include <QList>
#include <QString>

#include <optional>

// The text the application reads from a DOCX body (src/documents: DocxBodyText, then the
// loader's line-ending unification and trimming), made again from word/document.xml with,
// for every character, the w:t element and offset it came from. The rules are the same as the
// reader's: paragraphs end with a line break, table cells are separated by tabs and rows end
// with a line break, w:tab/w:br/w:cr/w:noBreakHyphen give a character of their own, deleted
// text, field codes, properties and compatibility fallbacks give nothing. Those characters
// that no w:t holds have no origin: a comment range cannot begin or end on them.
//
// Positions are UTF-16 indexes into the XML text it was built from; the element ranges let
// the annotator split runs and insert markers there and nowhere else, and the regions say what
// markers must stay out of (ClosedRegions.h).
struct DocxTextMap {
    struct Run {
        QString name; // the qualified name, "w:r"
        qsizetype startBegin = 0;
        qsizetype startEnd = 0;
        qsizetype propertiesBegin = -1; // the w:rPr element, if the run has one
        qsizetype propertiesEnd = -1;
        qsizetype contentBegin = -1; // the first child after the properties
        qsizetype contentEnd = -1;   // the end of the last child
        qsizetype endBegin = 0;
        qsizetype endEnd = 0;
    };
    struct TextElement {
        QString name; // the qualified name, "w:t"
        qsizetype begin = 0;
        qsizetype end = 0;
        QString text;           // as read, entities resolved
        int run = -1;           // the run it is a direct child of; -1 when it is not in one
        int region = -1;        // the outermost region it lies in; -1 for none
        unsigned enclosing = 0; // the Enclosure flags of every region it lies in
    };
    // What kinds of closed region a text element lies in, as flags.
    enum Enclosure : unsigned { inControl = 1, inField = 2, inRevision = 4 };
    // A place for comment markers: at position between runs or elements (run -1), or between two
    // children of a run (the run is split there, unless the place is at the start of its first
    // child or the end of its last, which is before or after the whole run). Position -1: none.
    struct Point {
        qsizetype position = -1;
        int run = -1;
    };
    // Markup that comment markers must stay out of: a range that would begin inside begins at
    // before, one that would end inside ends at after; both lie outside every region, or are
    // none when there is no such place (a field that never ends, a control around the body's last
    // paragraphs).
    struct Region {
        Point before;
        Point after;
    };
    struct Origin {
        int element = -1; // index into elements; -1 for a character no w:t holds
        qsizetype offset = 0;
        qsizetype width = 0; // characters of the element's text it stands for (a "\r\n" pair is one)
    };

    // Nothing when the XML is not well formed, has a document type declaration, or its tags
    // cannot be matched to the reader's elements.
    static std::optional<DocxTextMap> build(const QString &xml);

    QString text;          // exactly what the loader would give
    QList<Origin> origins; // one per character of text
    QList<Run> runs;
    QList<TextElement> elements;
    QList<Region> regions;
    QString wordPrefix; // the prefix the root binds to the WordprocessingML namespace
    QString wordNamespace;
    int highestCommentId = -1;
    // Where paragraphs added at the end of the body go: before the body's final w:sectPr, or
    // before the body's end tag; -1 when there is no body.
    qsizetype bodyEndInsertion = -1;
};
