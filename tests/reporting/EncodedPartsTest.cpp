/*
 * Tests DocxPackageEdits::decode on XML parts in UTF-16, windows-1252, ISO-8859-1, GB18030 and
 * UTF-8, including input it must refuse. It then runs ContractAnnotator::annotate on whole
 * packages whose parts use those encodings. Each annotated copy must be UTF-8 with a matching
 * declaration, give the loader the same contract text, and anchor each comment on its quote. An
 * unknown encoding makes annotate report an unreadable original. A rich UTF-16 document must keep
 * its content controls, fields, tracked changes and another author's comment word for word.
 */
#include "EncodedXml.h"
#include "QStringPrinting.h"

#include "documents/DocumentLoader.h"
#include "documents/DocxBodyText.h"
#include "reporting/ContractAnnotator.h"
#include "reporting/DocxPackageEdits.h"
#include "reporting/ZipPackage.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Parts of a user's DOCX in other encodings than UTF-8: decoded as their byte order mark or
// declaration says, and a commented copy that reads exactly like the original.

namespace {

const QString latinText = u"Café “quoted” – naïve"_s;
const QString chineseText = u"甲方应于收到发票后付款 Café “quoted”"_s;

QString part(const QString &encoding, const QString &text)
{
    // The encoding name goes into the declaration as given, so the cases can use any spelling or a
    // name no decoder knows.
    return u"<?xml version=\"1.0\" encoding=\""_s + encoding + u"\" standalone=\"yes\"?>\n<r>"_s + text + u"</r>"_s;
}

TEST(DecodedPart, followsTheByteOrderMarkOrTheDeclaration)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        QString text; // as decoded; empty: not decodable
    };
    const QString latinUtf8 = part(u"UTF-8"_s, latinText);
    const QString chineseUtf8 = part(u"UTF-8"_s, chineseText);
    // Dropping the last byte leaves an odd byte count, so the final UTF-16 unit is cut in half.
    QByteArray oddUtf16 = encodedXml(chineseUtf8, "UTF-16LE");
    oddUtf16.chop(1);
    QByteArray loneSurrogate = encodedXml(part(u"UTF-16"_s, u"x"_s), "UTF-16LE");
    // Eight bytes before the end is just before the four-character closing tag, so the unpaired
    // surrogate lands inside the element's text.
    loneSurrogate.insert(loneSurrogate.size() - 8, "\x00\xD8", 2);
    const QList<Case> cases{
        {"UTF-16 LE with its mark", encodedXml(chineseUtf8, "UTF-16LE"), chineseUtf8},
        {"UTF-16 BE with its mark", encodedXml(chineseUtf8, "UTF-16BE"), chineseUtf8},
        {"UTF-16 LE without a mark", encodedXml(chineseUtf8, "UTF-16LE").sliced(2), chineseUtf8},
        {"windows-1252", encodedXml(latinUtf8, "windows-1252"), latinUtf8},
        {"ISO-8859-1 in single quotes", part(u"ISO-8859-1"_s, u"Café"_s).replace(u'"', u'\'').toLatin1(),
         part(u"UTF-8"_s, u"Café"_s).replace(u'"', u'\'')},
        {"GB18030", encodedXml(chineseUtf8, "GB18030"), chineseUtf8},
        {"no declaration", "<r>Caf\xC3\xA9</r>", u"<r>Café</r>"_s},
        {"an encoding nobody knows", part(u"x-unheard-of"_s, u"Caf"_s).toLatin1(), {}},
        {"UTF-16 declared, ASCII written", part(u"UTF-16"_s, u"Caf"_s).toLatin1(), {}},
        {"UTF-8 declared, Latin-1 written", part(u"UTF-8"_s, u"Café"_s).toLatin1(), {}},
        {"UTF-16 cut in a character", oddUtf16, {}},
        {"UTF-16 with a lone surrogate", loneSurrogate, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<DocxPackageEdits::XmlPart> decoded = DocxPackageEdits::decode(c.bytes);
        // An empty expected text means decode must refuse the bytes.
        if (c.text.isEmpty()) {
            EXPECT_EQ(decoded, std::nullopt);
            continue;
        }
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->text, c.text);
        // Written back as UTF-8, saying so.
        EXPECT_EQ(decoded->bytes(), c.text.toUtf8());
    }
}

// A UTF-8 part goes back byte for byte, its mark and its declaration's spelling kept.
TEST(DecodedPart, utf8StaysAsWritten)
{
    // The mark and the lowercase "utf-8", and the "UTF8" spelling, must all survive unchanged, so
    // an already-UTF-8 part is passed through as written.
    const QList<QByteArray> parts{QByteArray("\xEF\xBB\xBF") + part(u"utf-8"_s, chineseText).toUtf8(),
                                  part(u"UTF8"_s, latinText).toUtf8()};
    for (const QByteArray &bytes : parts) {
        const std::optional<DocxPackageEdits::XmlPart> decoded = DocxPackageEdits::decode(bytes);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->bytes(), bytes);
    }
}

QString loaderText(const QByteArray &documentXml)
{
    const std::optional<QString> raw = DocxBodyText::fromXml(documentXml);
    return raw ? DocumentLoader().documentFromText(DocumentKind::docx, *raw).text : u"<unreadable>"_s;
}

QString documentXml(bool chinese)
{
    return u"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
           "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>"
           "<w:p><w:r><w:t xml:space=\"preserve\">Clause 1. The café’s “Supplier” shall </w:t></w:r>"
           "<w:r><w:rPr><w:b/></w:rPr><w:t>deliver the goods</w:t></w:r><w:r><w:t> within 30 days.</w:t></w:r></w:p>"_s +
           (chinese ? u"<w:p><w:r><w:t>第二条 甲方应于收到发票后三十日内付款。</w:t></w:r></w:p>"_s : QString()) +
           u"</w:body></w:document>"_s;
}

const QString contentTypes =
    u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
    "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Default Extension=\"xml\" "
    "ContentType=\"application/xml\"/><Override PartName=\"/word/document.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>"_s;
const QString relationships = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
                              "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"/>"_s;

// A DOCX whose body, content types and relationships are all in the encoding.
QByteArray package(const QByteArray &encoding, bool chinese)
{
    ZipPackage zip;
    zip.write(u"[Content_Types].xml"_s, encodedXml(contentTypes, encoding));
    // The package-level relationships stay UTF-8 while every other part uses the encoding under
    // test.
    zip.write(u"_rels/.rels"_s, relationships.toUtf8());
    zip.write(u"word/document.xml"_s, encodedXml(documentXml(chinese), encoding));
    zip.write(u"word/_rels/document.xml.rels"_s, encodedXml(relationships, encoding));
    return *zip.finish();
}

// The copy's parts are UTF-8 and say so; its text is the original's, with the comment on the
// quote and nothing turned into U+FFFD.
TEST(EncodedDocx, aCommentedCopyReadsLikeTheOriginal)
{
    for (const auto &[encoding, chinese] :
         {std::pair{QByteArray("UTF-16LE"), true}, std::pair{QByteArray("UTF-16BE"), true},
          std::pair{QByteArray("windows-1252"), false}, std::pair{QByteArray("ISO-8859-1"), false},
          std::pair{QByteArray("GB18030"), true}}) {
        SCOPED_TRACE(encoding.toStdString());
        // The expected contract comes from the UTF-8 form of the same body, which is what the
        // encoded copy must read like.
        const QString contract = loaderText(documentXml(chinese).toUtf8());
        ASSERT_TRUE(contract.startsWith(u"Clause 1. The café’s “Supplier” shall deliver"_s));
        const QString quote = u"“Supplier” shall deliver the goods"_s;

        ContractAnnotation annotation;
        annotation.contractText = contract;
        // Each comment gives the quote's start in the contract text, its length in characters, and
        // the comment's paragraphs.
        annotation.comments = {{contract.indexOf(quote), quote.size(), {u"Who is the Supplier?"_s}}};
        annotation.author = u"PactoraReview"_s;
        annotation.originalDocx = package(encoding, chinese);
        const AnnotatedContract copy = ContractAnnotator::annotate(annotation);
        ASSERT_EQ(copy.failure, AnnotationFailure::none);

        const ZipPackage zip(copy.docx);
        const QByteArray document = *zip.read(u"word/document.xml"_s, 1 << 20);
        // The declaration is rewritten to UTF-8 in the same form the test documents use.
        EXPECT_TRUE(document.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"));
        QStringDecoder utf8(QStringConverter::Utf8);
        const QString documentText = utf8.decode(document);
        EXPECT_FALSE(utf8.hasError());
        EXPECT_FALSE(documentText.contains(QChar::ReplacementCharacter));
        EXPECT_EQ(loaderText(document), contract);
        EXPECT_EQ(documentText.count(u"commentRangeStart"_s), 1);
        // Captures everything between the range start and the range end; removing the tags leaves
        // only the anchored text, which must be the quote.
        static const QRegularExpression range(u"commentRangeStart[^>]*>(.*)<[^<]*commentRangeEnd"_s,
                                              QRegularExpression::DotMatchesEverythingOption);
        static const QRegularExpression tag(u"<[^>]*>"_s);
        const QString anchored = range.match(documentText).captured(1).remove(tag);
        EXPECT_EQ(anchored, quote);
        // The content types were changed (the comments' part) and went back in UTF-8 too.
        const QByteArray types = *zip.read(u"[Content_Types].xml"_s, 1 << 20);
        EXPECT_TRUE(types.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
        EXPECT_TRUE(types.contains("/word/comments.xml"));
    }
}

// An encoding nothing here knows: no copy, so the export makes a new document instead.
TEST(EncodedDocx, anUnknownEncodingGivesNoCopy)
{
    ZipPackage zip;
    zip.write(u"[Content_Types].xml"_s, contentTypes.toUtf8());
    // Only the declaration's name changes. toLatin1 keeps the body bytes readable, so the refusal
    // comes from the unknown encoding alone.
    zip.write(u"word/document.xml"_s, documentXml(false).replace(u"UTF-8"_s, u"x-unheard-of"_s).toLatin1());
    ContractAnnotation annotation;
    annotation.contractText = loaderText(documentXml(false).toUtf8());
    annotation.originalDocx = *zip.finish();
    // With an unknown encoding, annotate reports an unreadable original rather than writing a
    // copy.
    EXPECT_EQ(ContractAnnotator::annotate(annotation).failure, AnnotationFailure::unreadableOriginal);
}

} // namespace

namespace {

// What a real contract holds besides its text, each element whole as the user's file has it.
const QStringList keptElements{
    // A content control.
    u"<w:sdt><w:sdtPr><w:alias w:val=\"Party\"/><w:tag w:val=\"party\"/></w:sdtPr><w:sdtContent><w:r>"
    "<w:t>Café Supplies Ltd.</w:t></w:r></w:sdtContent></w:sdt>"_s,
    // A field with its code and its result.
    u"<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText xml:space=\"preserve\"> REF clause2 "
    "</w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>Clause 2</w:t></w:r><w:r>"
    "<w:fldChar w:fldCharType=\"end\"/></w:r>"_s,
    // Another author's tracked changes.
    u"<w:ins w:id=\"3\" w:author=\"Other Counsel\" w:date=\"2026-01-05T10:00:00Z\"><w:r><w:t>net </w:t></w:r>"
    "</w:ins>"_s,
    u"<w:del w:id=\"4\" w:author=\"Other Counsel\" w:date=\"2026-01-05T10:00:00Z\"><w:r><w:delText>gross "
    "</w:delText></w:r></w:del>"_s,
    // Another author's comment.
    u"<w:commentRangeStart w:id=\"7\"/><w:r><w:t>“Supplier”</w:t></w:r><w:commentRangeEnd w:id=\"7\"/><w:r>"
    "<w:commentReference w:id=\"7\"/></w:r>"_s,
};

// Places each kept element between ordinary runs, and ends the body with a table and a w:sectPr.
QString richDocumentXml()
{
    return u"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
           "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>"
           "<w:p><w:r><w:t xml:space=\"preserve\">Between </w:t></w:r>"_s +
           keptElements[0] + u"<w:r><w:t xml:space=\"preserve\"> and the café, see </w:t></w:r>"_s + keptElements[1] +
           u"</w:p><w:p><w:r><w:t xml:space=\"preserve\">The price is </w:t></w:r>"_s + keptElements[2] +
           keptElements[3] + u"<w:r><w:t xml:space=\"preserve\">of tax, and the </w:t></w:r>"_s + keptElements[4] +
           u"<w:r><w:t xml:space=\"preserve\"> pays within 30 days.</w:t></w:r></w:p>"
           "<w:tbl><w:tr><w:tc><w:p><w:r><w:t>Délai</w:t></w:r></w:p></w:tc><w:tc><w:p><w:r>"
           "<w:t>trente jours après réception</w:t></w:r></w:p></w:tc></w:tr></w:tbl>"
           "<w:sectPr/></w:body></w:document>"_s;
}

// Its id 7 matches the range and reference in the last kept element, so the copy must keep this
// comment tied to that markup.
const QString otherComment = u"<w:comment w:id=\"7\" w:author=\"Other Counsel\" w:initials=\"OC\"><w:p><w:r>"
                             "<w:t>Define the Supplier.</w:t></w:r></w:p></w:comment>"_s;

} // namespace

// A UTF-16 document holding a content control, a field, a table, another author's tracked changes
// and comment: the commented copy is UTF-8, and every one of those is in it exactly as it was,
// the other author's comment kept beside ours.
TEST(EncodedDocx, aCopyKeepsContentControlsFieldsTablesAndOtherAuthorsWorkExactly)
{
    const QString comments = u"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:comments "
                             "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"_s +
                             otherComment + u"</w:comments>"_s;
    // The comments part is declared in the content types and the document relationships. With
    // that, annotate has to add to the existing part instead of creating a new one.
    const QString types =
        QString(contentTypes)
            .replace(u"</Types>"_s, u"<Override PartName=\"/word/comments.xml\" ContentType=\"application/"
                                    "vnd.openxmlformats-officedocument.wordprocessingml.comments+xml\"/></Types>"_s);
    const QString documentRelationships =
        QString(relationships)
            .replace(u"/>"_s,
                     u"><Relationship Id=\"rId7\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                     "relationships/comments\" Target=\"comments.xml\"/></Relationships>"_s);
    ZipPackage original;
    original.write(u"[Content_Types].xml"_s, encodedXml(types, "UTF-16LE"));
    original.write(u"_rels/.rels"_s, relationships.toUtf8());
    original.write(u"word/document.xml"_s, encodedXml(richDocumentXml(), "UTF-16LE"));
    original.write(u"word/_rels/document.xml.rels"_s, encodedXml(documentRelationships, "UTF-16LE"));
    original.write(u"word/comments.xml"_s, encodedXml(comments, "UTF-16LE"));

    const QString contract = loaderText(richDocumentXml().toUtf8());
    ContractAnnotation annotation;
    annotation.contractText = contract;
    annotation.author = u"PactoraReview"_s;
    // One quote sits in an ordinary paragraph and one inside a table cell, so both places must be
    // able to take a comment.
    for (const QString &quote : {u"pays within 30 days"_s, u"trente jours après réception"_s}) {
        ASSERT_GE(contract.indexOf(quote), 0) << quote.toStdString();
        annotation.comments.append({contract.indexOf(quote), quote.size(), {u"Check: "_s + quote}});
    }
    annotation.originalDocx = *original.finish();
    const AnnotatedContract copy = ContractAnnotator::annotate(annotation);
    ASSERT_EQ(copy.failure, AnnotationFailure::none);

    const ZipPackage zip(copy.docx);
    const QString document = QString::fromUtf8(*zip.read(u"word/document.xml"_s, 1 << 20));
    EXPECT_EQ(loaderText(document.toUtf8()), contract);
    for (const QString &element : keptElements)
        EXPECT_EQ(document.count(element), 1) << element.toStdString();
    // The other author's range plus one for each of the two new comments gives three.
    EXPECT_EQ(document.count(u"commentRangeStart"_s), 3);
    const QString commentsCopy = QString::fromUtf8(*zip.read(u"word/comments.xml"_s, 1 << 20));
    EXPECT_TRUE(commentsCopy.startsWith(u"<?xml version=\"1.0\" encoding=\"UTF-8\""_s));
    // The existing comment is kept word for word next to the two added under the annotation's
    // author.
    EXPECT_EQ(commentsCopy.count(otherComment), 1);
    EXPECT_EQ(commentsCopy.count(u"w:author=\"PactoraReview\""_s), 2);
}
