#pragma once

#include <QByteArray>
#include <QByteArrayView>

// Drops the formatting subtrees of WordprocessingML (w:rPr, w:pPr, w:tblPr, w:trPr, w:tcPr,
// w:sectPr) from the bytes of word/document.xml before the XML reader sees them. Word writes
// more formatting than text, and the reader's time grows with every byte, so this halves the
// time a large contract takes; the text cannot change, because the body reader skips these
// subtrees anyway.
//
// A byte-level scanner, fed chunk by chunk: it follows tags (with quoted attribute values),
// comments, CDATA sections and processing instructions so that only real element boundaries
// count, and nested elements of the same name (a w:pPr inside w:pPrChange inside w:pPr). It
// only filters when the root element binds the prefix "w" to the WordprocessingML namespace, as
// every producer of Word files does; otherwise the bytes pass unchanged. Whatever is malformed
// passes through to the XML reader, which rejects it.
class DocxMarkupFilter
{
public:
    // Appends the filtered form of the chunk to out; may hold back a few bytes of a tag start.
    void filter(QByteArrayView chunk, QByteArray &out);
    // Appends what was held back. Call once, after the last chunk.
    void finish(QByteArray &out);

private:
    enum class State { content, tag, comment, cdata, processingInstruction };
    enum class TagKind { other, root, skippedOpen, skippedClose };

    void process(QByteArrayView data, bool atEnd, QByteArray &out);
    // Classifies the markup starting at data[at] == '<'; false when more bytes are needed.
    bool beginMarkup(QByteArrayView data, qsizetype at, bool atEnd, QByteArray &out, qsizetype &next);
    void endTag();
    bool dropping() const { return m_depth > 0; }

    State m_state = State::content;
    TagKind m_tagKind = TagKind::other;
    bool m_dropTag = false;
    char m_quote = 0;
    char m_lastTagByte = 0;   // last byte before '>' that was not white space ('/' = empty element)
    int m_terminatorRun = 0;  // '-' before "-->", ']' before "]]>", '?' before "?>"
    int m_depth = 0;          // nesting inside the dropped element
    QByteArray m_skippedName; // "rPr" and so on, while dropping
    bool m_rootSeen = false;
    bool m_enabled = false;
    QByteArray m_rootTag;
    QByteArray m_held;
};
