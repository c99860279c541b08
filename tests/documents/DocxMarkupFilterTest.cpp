#include "documents/DocxMarkupFilter.h"

#include <gtest/gtest.h>

namespace {

const QByteArray root = "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">";

QByteArray filtered(const QByteArray &xml, qsizetype chunk)
{
    DocxMarkupFilter filter;
    QByteArray out;
    for (qsizetype at = 0; at < xml.size(); at += chunk)
        filter.filter(QByteArrayView(xml).sliced(at, std::min(chunk, xml.size() - at)), out);
    filter.finish(out);
    return out;
}

} // namespace

TEST(DocxMarkupFilter, dropsFormattingSubtreesOnlyWhereTheyReallyAre)
{
    struct Case {
        const char *body;
        const char *expected;
    };
    const Case cases[] = {
        {"<w:p><w:pPr><w:jc w:val=\"both\"/></w:pPr><w:r><w:rPr><w:b/></w:rPr><w:t>x</w:t></w:r></w:p>",
         "<w:p><w:r><w:t>x</w:t></w:r></w:p>"},
        // Empty elements, attributes on the dropped element, white space before '>'.
        {"<w:r><w:rPr/><w:rPr a=\"1\" /><w:rPr  b='/'></w:rPr ><w:t>y</w:t></w:r>", "<w:r><w:t>y</w:t></w:r>"},
        // A w:pPr nested in w:pPrChange inside w:pPr, and w:rPr inside w:pPr.
        {"<w:pPr><w:rPr><w:b/></w:rPr><w:pPrChange><w:pPr><w:jc/></w:pPr></w:pPrChange></w:pPr><w:t>z</w:t>",
         "<w:t>z</w:t>"},
        // Look-alikes are kept: longer names, other prefixes, text, comments, CDATA, attribute values.
        {"<w:rPrChange/><x:rPr/><w:t>&lt;w:rPr&gt;</w:t><!-- <w:rPr> --><![CDATA[<w:pPr>]]><w:t a=\"<w:rPr>\"/>",
         "<w:rPrChange/><x:rPr/><w:t>&lt;w:rPr&gt;</w:t><!-- <w:rPr> --><![CDATA[<w:pPr>]]><w:t a=\"<w:rPr>\"/>"},
        // Markup inside a dropped subtree cannot end it early.
        {"<w:rPr><!-- </w:rPr> --><w:x a=\"</w:rPr>\"/><?pi </w:rPr> ?></w:rPr><w:t>k</w:t>", "<w:t>k</w:t>"},
        // Malformed input passes through for the XML reader to refuse.
        {"<w:t>a</w:rPr><w:t", "<w:t>a</w:rPr><w:t"},
    };
    for (const Case &c : cases) {
        const QByteArray input = QByteArray(root).append(c.body);
        const QByteArray expected = QByteArray(root).append(c.expected);
        for (const qsizetype chunk :
             {qsizetype(1), qsizetype(2), qsizetype(5), qsizetype(11), qsizetype(13), input.size()})
            EXPECT_EQ(filtered(input, chunk), expected) << c.body << " in chunks of " << chunk;
    }
}

TEST(DocxMarkupFilter, leavesDocumentsAloneUnlessTheRootBindsWToWordprocessingML)
{
    const QByteArray otherBinding = "<?xml version=\"1.0\"?><!-- <w:document xmlns:w=\"x\"> -->"
                                    "<w:document xmlns:w=\"urn:other\"><w:rPr/></w:document>";
    EXPECT_EQ(filtered(otherBinding, 3), otherBinding);
    const QByteArray beforeRoot = QByteArray("<w:rPr/>").append(root).append("</w:document>");
    EXPECT_EQ(filtered(beforeRoot, 4), beforeRoot);
    const QByteArray strict = "<w:document xmlns:w='http://purl.oclc.org/ooxml/wordprocessingml/main'><w:sectPr/>a";
    EXPECT_EQ(filtered(strict, 7), "<w:document xmlns:w='http://purl.oclc.org/ooxml/wordprocessingml/main'>a");
}
