#include "QStringPrinting.h"
#include "WordBodies.h"

#include "documents/DocumentLoader.h"
#include "documents/DocxBodyText.h"
#include "reporting/ContractAnnotator.h"
#include "reporting/ZipPackage.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Comments added to copies of the bodies of WordBodies.h, read back with the application's
// own body reader: the text must not change, and each range must hold its quote. The markers
// are made visible for that by turning them into runs of text ("[7:" … ":7]") first.

namespace {

QString loaderText(const QByteArray &documentXml)
{
    const std::optional<QString> raw = DocxBodyText::fromXml(documentXml);
    return raw ? DocumentLoader().documentFromText(DocumentKind::docx, *raw).text : u"<unreadable>"_s;
}

struct Annotated {
    AnnotationFailure failure = AnnotationFailure::none;
    QString text;               // the loader's text of the annotated copy
    QMap<int, QString> anchors; // comment id → the text its range holds
    QByteArray documentXml;
};

Annotated annotate(const QString &documentXml, const QString &contract, const QList<ContractComment> &comments,
                   const QList<QStringList> &unanchored = {})
{
    ContractAnnotation annotation;
    annotation.contractText = contract;
    annotation.comments = comments;
    annotation.unanchoredComments = unanchored;
    annotation.unanchoredHeading = u"未定位的问题"_s;
    annotation.author = u"PactoraReview"_s;
    annotation.originalDocx = wordPackage(documentXml);
    const AnnotatedContract result = ContractAnnotator::annotate(annotation);
    Annotated annotated;
    annotated.failure = result.failure;
    if (result.failure != AnnotationFailure::none)
        return annotated;
    annotated.documentXml = *ZipPackage(result.docx).read(u"word/document.xml"_s, 1 << 26);
    annotated.text = loaderText(annotated.documentXml);

    QString visible = QString::fromUtf8(annotated.documentXml);
    static const QRegularExpression start(u"<(\\w+:)?commentRangeStart\\b[^>]*?\\bid=\"(\\d+)\"[^>]*/>"_s);
    static const QRegularExpression end(u"<(\\w+:)?commentRangeEnd\\b[^>]*?\\bid=\"(\\d+)\"[^>]*/>"_s);
    visible.replace(start, u"<\\1r><\\1t>[\\2:</\\1t></\\1r>"_s);
    visible.replace(end, u"<\\1r><\\1t>:\\2]</\\1t></\\1r>"_s);
    const QString marked = loaderText(visible.toUtf8());
    static const QRegularExpression anyMarker(u"\\[\\d+:|:\\d+\\]"_s);
    static const QRegularExpression opening(u"\\[(\\d+):"_s);
    for (QRegularExpressionMatchIterator it = opening.globalMatch(marked); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // Ranges the original had are not the ones under test.
        if (documentXml.contains(u"id=\""_s + match.captured(1) + u'"'))
            continue;
        const qsizetype closing = marked.indexOf(u':' + match.captured(1) + u']', match.capturedEnd());
        if (closing >= 0)
            annotated.anchors[match.captured(1).toInt()] =
                marked.mid(match.capturedEnd(), closing - match.capturedEnd()).remove(anyMarker);
    }
    return annotated;
}

// Where the marks of the comments the original does not have sit inside a content control, a
// field (simple, or between a fldChar begin and its end) or a tracked change, or a range end
// with its reference run outside a paragraph: one entry each.
QStringList misplacedMarks(const QByteArray &annotatedXml, const QString &originalXml)
{
    static const QString word = u"http://schemas.openxmlformats.org/wordprocessingml/2006/main"_s;
    static const QStringList closing{u"sdt"_s, u"fldSimple"_s, u"ins"_s, u"del"_s, u"moveTo"_s, u"moveFrom"_s};
    static const QStringList marks{u"commentRangeStart"_s, u"commentRangeEnd"_s, u"commentReference"_s};
    QXmlStreamReader reader(annotatedXml);
    QStringList open; // the closing elements the reader is in
    int fields = 0;
    int paragraphs = 0;
    QStringList found;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (reader.namespaceUri() != word)
            continue;
        const QString name = reader.name().toString();
        if (name == "p"_L1) {
            paragraphs += token == QXmlStreamReader::StartElement ? 1 : token == QXmlStreamReader::EndElement ? -1 : 0;
        } else if (token == QXmlStreamReader::EndElement && closing.contains(name)) {
            open.removeLast();
        } else if (token == QXmlStreamReader::StartElement && closing.contains(name)) {
            open.append(name);
        } else if (token == QXmlStreamReader::StartElement && name == "fldChar"_L1) {
            const QStringView type = reader.attributes().value(word, u"fldCharType"_s);
            fields += type == "begin"_L1 ? 1 : type == "end"_L1 ? -1 : 0;
        } else if (token == QXmlStreamReader::StartElement && marks.contains(name)) {
            const QString id = reader.attributes().value(word, u"id"_s).toString();
            if (originalXml.contains(u"id=\""_s + id + u'"'))
                continue;
            if (!open.isEmpty() || fields > 0)
                found.append(name + u' ' + id + u" in "_s + (open.isEmpty() ? u"a field"_s : open.join(u'/')));
            if (paragraphs == 0 && name != "commentRangeStart"_L1)
                found.append(name + u' ' + id + u" outside a paragraph"_s);
        }
    }
    return found;
}

// The range a comment on [from, to) is to have: its edges moved out to the edges of the closed
// texts (controls, field results, revisions) they fall inside, until none is inside one.
QString widened(const QString &contract, const QStringList &closedTexts, qsizetype from, qsizetype to)
{
    for (bool moved = true; moved;) {
        moved = false;
        for (const QString &closed : closedTexts) {
            const qsizetype begin = contract.indexOf(closed);
            const qsizetype end = begin + closed.size();
            if (from > begin && from < end) {
                from = begin;
                moved = true;
            }
            if (to > begin && to < end) {
                to = end;
                moved = true;
            }
        }
    }
    return contract.mid(from, to - from);
}

// The characters a range never begins or ends on: the line ends, the tabs between cells
// and the hyphen of w:noBreakHyphen, which no w:t holds.
bool isMarkupCharacter(QChar c)
{
    return c == u'\n' || c == u'\t' || c == u'-';
}

// Every span of every body, one comment at a time: the text stays the application's and the
// range holds the quote, less line ends at its edges, widened to the whole of any content
// control, field result or other author's revision an edge falls in; no mark is ever inside one.
TEST(CopyAnnotation, everySpanAnchorsOnItsQuoteAndLeavesTheTextAlone)
{
    for (const WordBody &body : wordBodies()) {
        SCOPED_TRACE(body.name);
        const QString contract = loaderText(body.xml.toUtf8());
        for (const QString &closed : body.closedTexts)
            ASSERT_EQ(contract.count(closed), 1) << closed.toStdString();
        for (qsizetype start = 0; start < contract.size(); ++start) {
            for (const qsizetype length : {1, 2, 3, 7, 20, 1000}) {
                // A range holds whole characters: an edge inside a surrogate pair moves out of it.
                qsizetype from = start;
                qsizetype to = std::min(start + length, contract.size());
                if (contract[from].isLowSurrogate() && from > 0)
                    --from;
                if (to < contract.size() && contract[to].isLowSurrogate())
                    ++to;
                const QString quote = contract.mid(from, to - from);
                const Annotated annotated = annotate(body.xml, contract, {{start, length, {u"c"_s}}});
                ASSERT_EQ(annotated.failure, AnnotationFailure::none);
                ASSERT_EQ(annotated.text.left(contract.size()), contract) << start << "+" << length;
                qsizetype first = 0;
                qsizetype last = quote.size();
                while (first < last && isMarkupCharacter(quote[first]))
                    ++first;
                while (last > first && isMarkupCharacter(quote[last - 1]))
                    --last;
                if (annotated.anchors.isEmpty()) {
                    // Nothing to anchor on: listed at the end instead, never dropped.
                    EXPECT_EQ(first, last) << start << "+" << length;
                    EXPECT_TRUE(annotated.text.endsWith(u"未定位的问题\nc"_s));
                    continue;
                }
                ASSERT_EQ(annotated.anchors.size(), 1) << start << "+" << length;
                ASSERT_EQ(misplacedMarks(annotated.documentXml, body.xml), QStringList()) << start << "+" << length;
                const QString anchor = annotated.anchors.first();
                const QString whole = widened(contract, body.closedTexts, from, to);
                if (first == 0 && last == quote.size())
                    EXPECT_EQ(anchor, whole) << start << "+" << length;
                else
                    EXPECT_TRUE(whole.contains(anchor) &&
                                anchor.contains(widened(contract, body.closedTexts, from + first, from + last)))
                        << start << "+" << length << " " << anchor.toStdString();
            }
        }
    }
}

// What the user's body holds besides its text, in order: every content control's properties,
// field instruction, field character and simple field, every revision's start tag (author, date)
// and deleted text, every table's grid and cell properties, and the marks of the file's own comments.
// Content controls, fields, table cells and another author's insertions, deletions and comments
// come through the copy exactly as the user's file has them, wherever the comments fall.
TEST(CopyAnnotation, theUsersConstructsAreKeptExactly)
{
    QString seen;
    for (const WordBody &body : wordBodies()) {
        SCOPED_TRACE(body.name);
        const QString contract = loaderText(body.xml.toUtf8());
        const QStringList constructs = constructsOf(body.xml);
        const QStringList comments = ownCommentMarks(body.xml, body.xml);
        seen += constructs.join(QString()) + comments.join(QString());
        for (qsizetype start = 0; start < contract.size(); start += 3) {
            const Annotated annotated = annotate(body.xml, contract, {{start, 7, {u"c"_s}}, {start / 2, 2, {u"d"_s}}});
            ASSERT_EQ(annotated.failure, AnnotationFailure::none);
            const QString copy = QString::fromUtf8(annotated.documentXml);
            ASSERT_EQ(constructsOf(copy), constructs) << start;
            ASSERT_EQ(ownCommentMarks(copy, body.xml), comments) << start;
        }
    }
    // The bodies hold every kind of construct this is about.
    for (const QString &kind : {u"sdtPr>"_s, u"fldChar "_s, u"instrText"_s, u"fldSimple "_s, u":ins "_s, u":del "_s,
                                u"delText"_s, u"tcPr>"_s, u"commentRangeStart"_s, u"commentReference"_s})
        EXPECT_TRUE(seen.contains(kind)) << kind.toStdString();
}

// Two findings quoting the same clause, one inside it, one overlapping its end and one right
// after it: each range holds exactly its own quote.
TEST(CopyAnnotation, overlappingNestedAndAdjacentRanges)
{
    const QString xml = wordBodies()[0].xml;
    const QString contract = loaderText(xml.toUtf8());
    const QString clause = u"甲方应于收到发票后三十日内支付&货款"_s;
    const qsizetype at = contract.indexOf(clause);
    ASSERT_GE(at, 0);
    const qsizetype bold = contract.indexOf(u"收到发票后三十日内"_s);
    const QList<ContractComment> comments{{at, clause.size(), {u"a"_s}},
                                          {at, clause.size(), {u"b"_s}},
                                          {bold, 9, {u"c"_s}},
                                          {bold + 4, 12, {u"d"_s}},
                                          {at + clause.size(), 5, {u"e"_s}}};
    const Annotated annotated = annotate(xml, contract, comments, {{u"not found"_s}});
    ASSERT_EQ(annotated.failure, AnnotationFailure::none);
    EXPECT_TRUE(annotated.text.startsWith(contract));
    EXPECT_TRUE(annotated.text.endsWith(u"未定位的问题\nnot found"_s));
    ASSERT_EQ(annotated.anchors.size(), 5) << annotated.documentXml.toStdString();
    const QList<QString> anchors = annotated.anchors.values();
    EXPECT_EQ(anchors,
              (QList<QString>{clause, clause, u"收到发票后三十日内"_s, u"后三十日内支付&货款\t（"_s, u"（含税）"_s}));
}

// A control around the last paragraphs of the body, or of a text box, has no paragraph after it
// to end a range in (the text after a text box is another story): a quote inside it is listed at
// the end instead, and one that begins before it anchors on the part before it.
TEST(CopyAnnotation, aControlEndingTheBodyOrATextBoxHoldsNoRangeEnd)
{
    const QString control =
        u"<w:sdt><w:sdtPr/><w:sdtContent><w:p><w:r><w:t>Signatures</w:t></w:r></w:p></w:sdtContent></w:sdt>"_s;
    const QList<std::pair<const char *, QString>> bodies{
        {"at the end of the body", wordDocument(u"<w:p><w:r><w:t>Intro</w:t></w:r></w:p>"_s + control)},
        {"at the end of a text box",
         wordDocument(u"<w:p><w:r><w:t>Intro</w:t></w:r><w:r><mc:AlternateContent><mc:Choice Requires=\"wps\">"
                      "<w:drawing><wp:anchor><a:graphic><a:graphicData><wps:wsp><wps:txbx><w:txbxContent>"_s +
                      control +
                      u"</w:txbxContent></wps:txbx></wps:wsp></a:graphicData></a:graphic></wp:anchor></w:drawing>"
                      "</mc:Choice></mc:AlternateContent></w:r></w:p><w:p><w:r><w:t>after</w:t></w:r></w:p>"_s)},
    };
    for (const auto &[name, xml] : bodies) {
        SCOPED_TRACE(name);
        const QString contract = loaderText(xml.toUtf8());
        const qsizetype inside = contract.indexOf(u"Signatures"_s);
        ASSERT_GE(inside, 0);
        const Annotated annotated =
            annotate(xml, contract, {{inside, 4, {u"inside"_s}}, {2, inside + 2, {u"across"_s}}});
        ASSERT_EQ(annotated.failure, AnnotationFailure::none);
        EXPECT_EQ(annotated.text, QString(contract + u"\n未定位的问题\ninside"_s));
        EXPECT_EQ(annotated.anchors.values(), QList<QString>{contract.mid(2, 3)});
        EXPECT_EQ(misplacedMarks(annotated.documentXml, xml), QStringList());
    }
}

TEST(CopyAnnotation, refusesFilesItCannotCopyFaithfully)
{
    const QString xml = wordBodies()[0].xml;
    const QString contract = loaderText(xml.toUtf8());
    EXPECT_EQ(annotate(xml, contract + u"。"_s, {}).failure, AnnotationFailure::originalTextDiffers);
    EXPECT_EQ(annotate(xml, contract.left(10), {}).failure, AnnotationFailure::originalTextDiffers);

    ContractAnnotation annotation;
    annotation.contractText = contract;
    for (const QByteArray &bad : {QByteArray("not a zip"), QByteArray(), wordPackage(u"<w:document"_s)}) {
        annotation.originalDocx = bad;
        EXPECT_EQ(ContractAnnotator::annotate(annotation).failure, AnnotationFailure::unreadableOriginal);
    }
}

} // namespace
