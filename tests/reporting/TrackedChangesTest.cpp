/*
 * Tests TrackedChanges, which writes passage changes into a Word body as w:del and w:ins revisions
 * under a fixed author and date. Each check reads the body's text through the application's
 * loader, finds the passage there, writes the change, and reads the result back with the changes
 * accepted and then rejected. A refused change must leave the XML unchanged. A written one is also
 * checked for which words it deleted and inserted, and for the formatting and revision ids it
 * took. A sweep over every body in WordBodies.h checks that the user's constructs survive.
 */
#include "QStringPrinting.h"
#include "WordBodies.h"

#include "documents/DocumentLoader.h"
#include "documents/DocxBodyText.h"
#include "reporting/TrackedChanges.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Amendments written into Word bodies as tracked changes, read back with the application's own
// body reader after deciding the changes the way Word does: accepted, the body reads as the
// contract with the replacement; rejected, exactly as before. Only the changed words are marked.

namespace {

// The revisionTexts pattern and the date checks match this same literal, so changing it means
// changing them too.
const QString author = u"PactoraReview"_s;

QString loaderText(const QString &documentXml)
{
    const std::optional<QString> raw = DocxBodyText::fromXml(documentXml.toUtf8());
    // The body text goes through DocumentLoader as a docx, so passage offsets match the text the
    // application holds. "<unreadable>" makes a parse failure show up as a mismatch.
    return raw ? DocumentLoader().documentFromText(DocumentKind::docx, *raw).text : u"<unreadable>"_s;
}

// The texts of our revisions of one kind ("del" or "ins"), in order.
QStringList revisionTexts(const QString &xml, const QString &kind)
{
    QStringList texts;
    // The lazy .*? ends each match at the first closing tag of that kind, which keeps neighbouring
    // revisions apart. Requiring the PactoraReview author skips other authors' revisions.
    const QRegularExpression revision(u"<w:"_s + kind + u" [^>]*w:author=\"PactoraReview\"[^>]*>(.*?)</w:"_s + kind +
                                      u'>');
    // The \b keeps w:tab, w:tbl, w:tc and w:tr out: "<w:tab/>" fails because "a" follows "t" with
    // no word boundary between them.
    static const QRegularExpression text(u"<w:(?:t|delText)\\b[^>]*>([^<]*)<"_s);
    for (const QRegularExpressionMatch &m : revision.globalMatch(xml)) {
        QString joined;
        for (const QRegularExpressionMatch &t : text.globalMatch(m.captured(1)))
            joined += t.captured(1);
        texts.append(joined);
    }
    return texts;
}

struct Written {
    // One entry per change given to write, in the same order: nullopt where the change was
    // written, otherwise the reason it was refused.
    QList<std::optional<TrackedRefusal>> refusals;
    QString xml;
};

Written write(const QString &xml, const QList<PassageChange> &changes)
{
    const std::optional<DocxTextMap> map = DocxTextMap::build(xml);
    // A body that cannot be mapped yields no refusals, so the callers' size assertions fail.
    if (!map)
        return {};
    // The fixed date lets the XML be searched for w:date="2026-12-17T09:30:00Z". All changes go
    // through one TrackedChanges, so each add sees the earlier ones, which the overlap case relies
    // on.
    TrackedChanges tracked(xml, *map, author, QDateTime(QDate(2026, 12, 17), QTime(9, 30), QTimeZone::utc()));
    Written written;
    for (const PassageChange &change : changes)
        written.refusals.append(tracked.add(change));
    written.xml = tracked.result();
    return written;
}

PassageChange changing(const QString &text, const QString &passage, const QString &replacement)
{
    // start is -1 when the passage is not in the text.
    return {text.indexOf(passage), passage, replacement};
}

} // namespace

// Each body holds one passage to change: written, the change removes and adds just the words
// that differ, in the formatting of the run they replace; refused, the body is left as it was.
TEST(TrackedChangesTest, writesOnlyTheChangedWordsAndRefusesWhatItCannotMarkFaithfully)
{
    // When refusal is set, no revision may appear. deleted and inserted default to empty, so
    // refused cases give only five fields.
    struct Case {
        const char *name;
        QString body;
        QString passage;
        QString replacement;
        std::optional<TrackedRefusal> refusal;
        QStringList deleted = {};
        QStringList inserted = {};
    };
    const QString bold = u"<w:rPr><w:b/></w:rPr>"_s;
    // In the first case, "30" spans two bold runs and is deleted as two revisions, "3" and "0",
    // while "三十个工作" goes in as one. <w:tab/> reads as \t in the passage.
    const QList<Case> cases{
        {"a number in a bold run split mid-word",
         u"<w:p><w:r><w:t>甲方应于收到发票后</w:t></w:r><w:r>"_s + bold + u"<w:t>3</w:t></w:r><w:r>"_s + bold +
             u"<w:t>0日内</w:t><w:tab/></w:r><w:r><w:t>付款。</w:t></w:r></w:p>"_s,
         u"收到发票后30日内\t付款"_s,
         u"收到发票后三十个工作日内\t付款"_s,
         std::nullopt,
         {u"3"_s, u"0"_s},
         {u"三十个工作"_s}},
        {"words removed only",
         u"<w:p><w:r><w:t>The Buyer irrevocably and unconditionally agrees.</w:t></w:r></w:p>"_s,
         u"The Buyer irrevocably and unconditionally agrees"_s,
         u"The Buyer agrees"_s,
         std::nullopt,
         {u"irrevocably and unconditionally "_s},
         {}},
        {"words added at the passage's start",
         u"<w:p><w:r><w:t xml:space=\"preserve\">乙方 </w:t></w:r><w:r><w:t>应当交货。</w:t></w:r></w:p>"_s,
         u"应当交货"_s,
         u"在七日内应当交货"_s,
         std::nullopt,
         {},
         {u"在七日内"_s}},
        {"a passage across two table cells",
         u"<w:tbl><w:tr><w:tc><w:p><w:r><w:t>单价</w:t></w:r></w:p></w:tc><w:tc><w:p><w:r><w:t>50000元</w:t></w:r></"
         u"w:p>"
         "</w:tc></w:tr></w:tbl>"_s,
         u"单价\t50000元"_s, u"单价\t40000元"_s, TrackedRefusal::tableCell},
        {"a passage within one table cell",
         u"<w:tbl><w:tr><w:tc><w:p><w:r><w:t>单价</w:t></w:r></w:p></w:tc><w:tc><w:p><w:r><w:t>50000元整</w:t></w:r></"
         u"w:p>"
         "</w:tc></w:tr></w:tbl>"_s,
         u"50000元整"_s,
         u"40000元整"_s,
         std::nullopt,
         {u"50000"_s},
         {u"40000"_s}},
        {"another author's insertion inside the passage",
         u"<w:p><w:r><w:t xml:space=\"preserve\">deliver </w:t></w:r><w:ins w:id=\"7\" w:author=\"Counsel\" "
         "w:date=\"2024-05-06T07:08:00Z\"><w:r><w:t xml:space=\"preserve\">all </w:t></w:r></w:ins><w:r><w:t>the "
         "goods</w:t></w:r></w:p>"_s,
         u"deliver all the goods"_s, u"deliver the goods"_s, TrackedRefusal::trackedChange},
        {"another author's deletion between the passage's words",
         u"<w:p><w:r><w:t>the goods</w:t></w:r><w:del w:id=\"8\" w:author=\"Counsel\" "
         "w:date=\"2024-05-06T07:08:00Z\"><w:r><w:delText xml:space=\"preserve\"> promptly</w:delText></w:r></w:del>"
         "<w:r><w:t xml:space=\"preserve\"> within 30 days</w:t></w:r></w:p>"_s,
         u"the goods within 30 days"_s, u"the goods within 45 days"_s, TrackedRefusal::trackedChange},
        {"a passage in another author's insertion",
         u"<w:p><w:ins w:id=\"9\" w:author=\"Counsel\" w:date=\"2024-05-06T07:08:00Z\"><w:r><w:t>甲方应按月付款</w:t>"
         "</w:r></w:ins></w:p>"_s,
         u"按月付款"_s, u"按季度付款"_s, TrackedRefusal::trackedChange},
        {"a field's result in the passage",
         u"<w:p><w:r><w:t>按</w:t></w:r><w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText> REF _Ref1 "
         "</w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>第四条</w:t></w:r><w:r>"
         "<w:fldChar w:fldCharType=\"end\"/></w:r><w:r><w:t>处理</w:t></w:r></w:p>"_s,
         u"按第四条处理"_s, u"按第五条处理"_s, TrackedRefusal::field},
        {"a passage in a content control",
         u"<w:p><w:r><w:t>乙方：</w:t></w:r><w:sdt><w:sdtPr><w:text/></w:sdtPr><w:sdtContent><w:r><w:t>云帆信息</w:t>"
         "</w:r></w:sdtContent></w:sdt></w:p>"_s,
         u"云帆信息"_s, u"云帆科技"_s, TrackedRefusal::contentControl},
        {"a change that joins two paragraphs",
         u"<w:p><w:r><w:t>第一条</w:t></w:r></w:p><w:p><w:r><w:t>总则</w:t></w:r></w:p>"_s, u"第一条\n总则"_s,
         u"第一条 总则"_s, TrackedRefusal::layout},
        {"a passage the text does not hold there", u"<w:p><w:r><w:t>甲方付款</w:t></w:r></w:p>"_s, u"乙方"_s, u"丙方"_s,
         TrackedRefusal::passageMoved},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString xml = wordDocument(c.body);
        const QString text = loaderText(xml);
        PassageChange change = changing(text, c.passage, c.replacement);
        // A missing passage gives -1. Putting 0 in its place hands TrackedChanges a passage that
        // does not match the text there, which must be refused as passageMoved.
        if (change.start < 0)
            change.start = 0;
        const Written written = write(xml, {change});
        // ASSERT rather than EXPECT, because refusals[0] is read next.
        ASSERT_EQ(written.refusals.size(), 1);
        EXPECT_EQ(written.refusals[0], c.refusal);
        if (c.refusal) {
            EXPECT_EQ(written.xml, xml);
            continue;
        }
        QString amended = text;
        // The expected accepted text is the original with the passage's span replaced.
        amended.replace(change.start, change.original.size(), c.replacement);
        EXPECT_EQ(loaderText(withChangesDecided(written.xml, true)), amended);
        EXPECT_EQ(loaderText(withChangesDecided(written.xml, false)), text);
        // Only the differing words are revisions; the shared prefix and suffix stay as plain text.
        EXPECT_EQ(revisionTexts(written.xml, u"del"_s), c.deleted);
        EXPECT_EQ(revisionTexts(written.xml, u"ins"_s), c.inserted);
        EXPECT_TRUE(written.xml.contains(u"w:author=\"PactoraReview\" w:date=\"2026-12-17T09:30:00Z\""_s));
    }
}

// The new words take the formatting of the run they replace (bold here), each revision has an
// id of its own after every id the body uses, and of two passages that overlap the second is
// refused while a third beside them is written.
TEST(TrackedChangesTest, newWordsKeepTheirRunsFormattingAndRevisionsTakeFreshIds)
{
    // Bookmark id 41 is the largest id in the body, so the new deletion and insertion must take 42
    // and 43.
    const QString xml = wordDocument(
        u"<w:p><w:bookmarkStart w:id=\"41\" w:name=\"_Ref1\"/><w:r><w:t>第三条 甲方应于</w:t></w:r><w:r "
        u"w:rsidRPr=\"00CD\">"
        "<w:rPr><w:b/><w:bCs/></w:rPr><w:t>收到发票后三十日内</w:t></w:r><w:r><w:t>支付货款，逾期按日计息。</w:t></w:r>"
        "<w:bookmarkEnd w:id=\"41\"/></w:p>"_s);
    const QString text = loaderText(xml);
    // The second passage shares "三十日内" with the first, so it overlaps it. The third, "按日计息", lies
    // after both.
    const Written written = write(xml, {changing(text, u"收到发票后三十日内"_s, u"收到发票后九十日内"_s),
                                        changing(text, u"三十日内支付"_s, u"六十日内支付"_s),
                                        changing(text, u"按日计息"_s, u"按月计息"_s)});
    EXPECT_EQ(written.refusals,
              (QList<std::optional<TrackedRefusal>>{std::nullopt, TrackedRefusal::overlapsAnother, std::nullopt}));
    // The "九" insertion copies the replaced run's w:rsidRPr and bold w:rPr and gains
    // xml:space="preserve".
    EXPECT_TRUE(written.xml.contains(
        u"<w:ins w:id=\"43\" w:author=\"PactoraReview\" w:date=\"2026-12-17T09:30:00Z\"><w:r w:rsidRPr=\"00CD\">"
        "<w:rPr><w:b/><w:bCs/></w:rPr><w:t xml:space=\"preserve\">九</w:t></w:r></w:ins>"_s))
        << written.xml.toStdString();
    EXPECT_TRUE(written.xml.contains(u"<w:del w:id=\"42\" "_s));
    EXPECT_EQ(loaderText(withChangesDecided(written.xml, true)),
              u"第三条 甲方应于收到发票后九十日内支付货款，逾期按月计息。"_s);
    EXPECT_EQ(loaderText(withChangesDecided(written.xml, false)), text);
}

// Content controls, fields, table cells, other authors' revisions and the file's own comment marks
// come through exactly, wherever an amendment falls in the bodies of WordBodies.h: beside them it is
// written, across them it is refused, and with our changes rejected the body holds every construct
// and reads as before.
TEST(TrackedChangesTest, theUsersConstructsAreKeptExactly)
{
    int written = 0;
    int refused = 0;
    for (const WordBody &body : wordBodies()) {
        SCOPED_TRACE(body.name);
        const QString text = loaderText(body.xml);
        const QStringList constructs = constructsOf(body.xml);
        const QStringList comments = ownCommentMarks(body.xml, body.xml);
        // Six-character windows at every third character, so neighbouring windows overlap by
        // three. For example, a text of 12 characters gives starts 0, 3 and 6.
        for (qsizetype start = 0; start + 6 <= text.size(); start += 3) {
            const QString passage = text.mid(start, 6);
            // Passages are whole characters, and so is what replaces two of them.
            if (passage[0].isLowSurrogate() || passage[5].isHighSurrogate() || passage[1].isHighSurrogate() ||
                passage[3].isHighSurrogate())
                continue;
            // The window's middle two characters become 改订: "abcdef" gives "ab改订ef". The surrogate
            // checks above skip any window whose ends, or whose cuts after index 1 and before
            // index 4, would split a pair.
            const QString replacement = passage.left(2) + u"改订"_s + passage.mid(4);
            const Written result = write(body.xml, {{start, passage, replacement}});
            ASSERT_EQ(result.refusals.size(), 1);
            // This holds for written and refused changes alike: the file's own comment marks must
            // be those of the original body.
            ASSERT_EQ(ownCommentMarks(result.xml, body.xml), comments) << start;
            // Only revisions by author are rejected, so other authors' revisions stay as the body
            // had them, and the constructs and text can be compared with the original.
            const QString rejected = withChangesDecided(result.xml, false, author);
            ASSERT_EQ(constructsOf(rejected), constructs) << start;
            ASSERT_EQ(loaderText(rejected), text) << start;
            // A refused window has nothing to accept; its rejected form was already checked above.
            if (result.refusals[0]) {
                ++refused;
                continue;
            }
            ++written;
            QString amended = text;
            amended.replace(start, passage.size(), replacement);
            ASSERT_EQ(loaderText(withChangesDecided(result.xml, true, author)), amended) << start;
        }
    }
    // Both bounds make sure the sweep exercises both writing and refusing.
    EXPECT_GT(written, 20);
    EXPECT_GT(refused, 20);
}
