/*
 * Checks DocxTextMap against the application's own loader. For each sample Word body, the map's
 * text must equal what DocxBodyText and DocumentLoader produce. Each mapped character must match
 * its slice of a text element whose XML range starts with that element's tag and ends with '>'.
 * The tests also check comment-id and body-end detection, and that XML the loader refuses gives no
 * map.
 */
#include "QStringPrinting.h"
#include "WordBodies.h"

#include "documents/DocumentLoader.h"
#include "documents/DocxBodyText.h"
#include "reporting/DocxTextMap.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The contract text the application itself gets from this document.xml.
QString loaderText(const QString &xml)
{
    const std::optional<QString> raw = DocxBodyText::fromXml(xml.toUtf8());
    // A failed read returns a visible marker, so the equality assertion shows the failure instead
    // of comparing against an empty string.
    if (!raw)
        return u"<unreadable>"_s;
    return DocumentLoader().documentFromText(DocumentKind::docx, *raw).text;
}

// The map's text is the application's, character for character, and every character with an
// origin is the character of its w:t it claims to be.
TEST(DocxTextMap, givesTheLoadersTextWithTheOriginOfEveryCharacter)
{
    for (const WordBody &body : wordBodies()) {
        SCOPED_TRACE(body.name);
        const std::optional<DocxTextMap> map = DocxTextMap::build(body.xml);
        ASSERT_TRUE(map);
        ASSERT_EQ(map->text, loaderText(body.xml));
        ASSERT_EQ(map->origins.size(), map->text.size());
        for (qsizetype i = 0; i < map->text.size(); ++i) {
            const DocxTextMap::Origin &origin = map->origins[i];
            // A negative element index marks a character the map produced itself, with no w:t
            // behind it; the only such characters allowed are newline, tab and hyphen.
            if (origin.element < 0) {
                EXPECT_TRUE(u"\n\t-"_s.contains(map->text[i])) << "position " << i;
                continue;
            }
            const DocxTextMap::TextElement &element = map->elements[origin.element];
            QString source = element.text.mid(origin.offset, origin.width);
            // A CR LF pair, or a lone CR, in the source stands for one newline in the text. So an
            // origin's width can be 2 while it yields a single character.
            if (source == u"\r\n"_s || source == u"\r"_s)
                source = u"\n"_s;
            EXPECT_EQ(source, QString(map->text[i])) << "position " << i;
            // The element's range in the XML is the element.
            EXPECT_TRUE(QStringView(body.xml).sliced(element.begin).startsWith(QString(u'<' + element.name)));
            EXPECT_TRUE(QStringView(body.xml).first(element.end).endsWith(u'>'));
        }
    }
}

TEST(DocxTextMap, findsTheCommentIdsAndTheEndOfTheBody)
{
    // Body 2 holds comments whose highest id is 41 and a w:sectPr, which the insertion point must
    // sit right before; body 0 has no comments, which gives -1.
    const QString xml = wordBodies()[2].xml;
    const std::optional<DocxTextMap> map = DocxTextMap::build(xml);
    ASSERT_TRUE(map);
    EXPECT_EQ(map->highestCommentId, 41);
    EXPECT_TRUE(QStringView(xml).sliced(map->bodyEndInsertion).startsWith(u"<w:sectPr>"));
    EXPECT_EQ(DocxTextMap::build(wordBodies()[0].xml)->highestCommentId, -1);
}

TEST(DocxTextMap, refusesWhatTheLoaderRefuses)
{
    // In order: unclosed elements, a DTD declaring an entity, an undefined entity reference, an
    // empty string, and content after the root element.
    for (const QString &bad :
         QStringList{wordDocument(u"<w:p><w:r><w:t>cut"_s), u"<!DOCTYPE x [<!ENTITY e \"boom\">]><w:document/>"_s,
                     wordDocument(u"<w:p>&undefined;</w:p>"_s), QString(), wordDocument(QString()) + u"<extra/>"_s})
        EXPECT_FALSE(DocxTextMap::build(bad)) << bad.toStdString();
}

} // namespace
