#include "documents/DocxBodyText.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QByteArray document(const QByteArray &body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>" +
           body + "</w:body></w:document>";
}

} // namespace

TEST(DocxBodyText, chunkBoundariesAnywhereGiveTheSameText)
{
    const QByteArray xml =
        document("<w:p><w:r><w:t>合同 first</w:t><w:tab/><w:t>second</w:t></w:r></w:p>"
                 "<w:tbl><w:tr><w:tc><w:p><w:r><w:t>a</w:t></w:r></w:p><w:p><w:r><w:t>b</w:t></w:r></w:p></w:tc>"
                 "<w:tc><w:p/></w:tc><w:tc><w:p><w:r><w:t>c</w:t></w:r></w:p></w:tc></w:tr></w:tbl>"
                 "<w:p><w:r><w:t xml:space=\"preserve\"> &amp; done &#x4E00;</w:t></w:r></w:p>");
    const QString expected = u"合同 first\tsecond\na\nb\t\tc\n & done 一\n"_s;
    ASSERT_EQ(DocxBodyText::fromXml(xml), expected);
    for (const qsizetype chunk : {1, 2, 3, 7, 64}) {
        DocxBodyText body;
        for (qsizetype at = 0; at < xml.size(); at += chunk)
            body.addData(QByteArrayView(xml).sliced(at, std::min(chunk, xml.size() - at)));
        EXPECT_EQ(body.finish(), expected) << "chunk " << chunk;
    }
}

TEST(DocxBodyText, namespacesAreMatchedByUriWhateverThePrefix)
{
    const QByteArray strict = "<w:document xmlns:w=\"http://purl.oclc.org/ooxml/wordprocessingml/main\"><w:body>"
                              "<w:p><w:r><w:t>strict</w:t></w:r></w:p></w:body></w:document>";
    EXPECT_EQ(DocxBodyText::fromXml(strict), u"strict\n"_s);
    const QByteArray otherPrefix =
        "<ns0:document xmlns:ns0=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" xmlns:w=\"urn:x\">"
        "<ns0:body><ns0:p><ns0:r><ns0:t>a</ns0:t><w:tab/><ns0:tab/></ns0:r></ns0:p></ns0:body></ns0:document>";
    EXPECT_EQ(DocxBodyText::fromXml(otherPrefix), u"a\t\n"_s);
    const QByteArray defaultNamespace =
        "<document xmlns=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
        "<body><p><r><t>d</t><br/><t>e</t></r></p></body></document>";
    EXPECT_EQ(DocxBodyText::fromXml(defaultNamespace), u"d\ne\n"_s);
}

TEST(DocxBodyText, nestedTablesKeepTheirCellsAndRows)
{
    const QByteArray nested = document("<w:tbl><w:tr><w:tc><w:tbl><w:tr><w:tc><w:p><w:r><w:t>x</w:t></w:r></w:p></w:tc>"
                                       "<w:tc><w:p><w:r><w:t>y</w:t></w:r></w:p></w:tc></w:tr></w:tbl><w:p/></w:tc>"
                                       "<w:tc><w:p><w:r><w:t>z</w:t></w:r></w:p></w:tc></w:tr></w:tbl>");
    EXPECT_EQ(DocxBodyText::fromXml(nested), u"x\ty\n\tz\n"_s);
}

TEST(DocxBodyText, incompleteOrForeignXmlFails)
{
    EXPECT_EQ(DocxBodyText::fromXml(document("<w:p><w:r><w:t>cut")), std::nullopt);
    EXPECT_EQ(DocxBodyText::fromXml("<a>&undefined;</a>"), std::nullopt);
    EXPECT_EQ(DocxBodyText::fromXml(""), std::nullopt);
    EXPECT_EQ(DocxBodyText::fromXml(QByteArray(document("<w:p/>") + "<extra/>")), std::nullopt);
}
