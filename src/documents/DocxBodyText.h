#pragma once

#include "documents/DocxMarkupFilter.h"

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>

#include <optional>
#include <vector>

// Turns the WordprocessingML of word/document.xml into plain text, fed chunk by chunk so the
// XML never has to be held whole:
// - each paragraph ends with a line break; each table row is one line with its cells separated
//   by tabs (paragraphs inside a cell keep their line breaks);
// - w:tab gives a tab, w:br and w:cr give a line break;
// - tracked insertions are kept, tracked deletions and moved-away text dropped; field codes,
//   properties and markup-compatibility fallbacks (duplicates of the chosen content) are skipped.
// XML that is not well formed, or that carries a DTD (no Word document does; entity tricks do),
// fails.
class DocxBodyText
{
public:
    DocxBodyText();

    void addData(QByteArrayView chunk);
    // Call once all data was added: the text, or nothing when the XML was bad or incomplete.
    std::optional<QString> finish();

    // Convenience for XML already in memory.
    static std::optional<QString> fromXml(QByteArrayView xml);

private:
    enum class Tag { run, text, other };

    void feedReader();
    void parseAvailable();
    void learnPrefixes();
    void startElement();
    void endElement();
    // The local name when the element is in the WordprocessingML namespace, else nothing.
    std::optional<QStringView> wordName(QStringView qualifiedName) const;

    DocxMarkupFilter m_filter;
    QByteArray m_filtered;
    QXmlStreamReader m_reader;
    QString m_text;
    std::vector<Tag> m_open;
    // Namespace processing is off (it costs a fifth of the parse); the prefixes are learnt from
    // the root element, where every producer of Word files declares them.
    bool m_sawRoot = false;
    std::optional<QString> m_wordPrefix;
    std::optional<QString> m_compatibilityPrefix;
    int m_skipDepth = 0;
    bool m_failed = false;
    bool m_ended = false;
};
