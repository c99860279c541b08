/*
 * Builds a new Word package from the plain contract text. The comments' spans are planned against
 * the text, with a line feed as the only character that cannot carry a range edge. Comments that
 * anchor nowhere join the unanchored findings; the rest become w:comment elements and range
 * markers written between the runs of one paragraph per line. The document part is joined as a
 * string from that body, the unanchored findings section and the section properties. The styles
 * take a language chosen from the text, and the comments part is added only when some span
 * anchored.
 */
#include "reporting/CommentedTextDocument.h"

#include "reporting/CommentSpans.h"
#include "reporting/DocxPackage.h"
#include "reporting/DocxPage.h"
#include "reporting/DocxStyles.h"
#include "reporting/OoxmlNames.h"
#include "reporting/UnanchoredFindings.h"
#include "reporting/WordComments.h"
#include "reporting/WordMarkup.h"
#include "reporting/XmlText.h"

using namespace Qt::StringLiterals;

namespace CommentedTextDocument {

namespace {

// Chinese contracts get Chinese as the language of their text, everything else English.
QString languageOf(const QString &text)
{
    // One Han character anywhere is enough, so an English text that quotes a single Chinese name
    // is styled zh-CN.
    for (const QChar c : text) {
        if (c.script() == QChar::Script_Han)
            return u"zh-CN"_s;
    }
    return u"en-US"_s;
}

// An empty run after cleaning gives no w:r at all, so adjacent markers and empty lines write no
// empty runs.
QString run(const WordMarkup &word, QStringView text)
{
    const QString clean = XmlText::withoutForbidden(text);
    if (clean.isEmpty())
        return {};
    return word.open(u"r") + word.text(clean) + word.close(u"r");
}

// The contract's lines as paragraphs with the range markers between their runs.
QString contractBody(const WordMarkup &word, const QString &text, const QList<CommentSpans::Boundary> &boundaries)
{
    QString body;
    qsizetype next = 0; // the next boundary to write
    qsizetype lineStart = 0;
    // The `<=` yields one paragraph past the last line feed. "a\nb" gives "a" and "b", "a\n" gives
    // "a" and an empty paragraph, and an empty text gives one empty paragraph.
    while (lineStart <= text.size()) {
        qsizetype lineEnd = text.indexOf(u'\n', lineStart);
        if (lineEnd < 0)
            lineEnd = text.size();
        body += word.open(u"p");
        qsizetype at = lineStart;
        // A range ending after the line's last character ends in this paragraph; one starting
        // at the line end was moved onto the next line's text already.
        while (next < boundaries.size() && (boundaries[next].position < lineEnd ||
                                            (boundaries[next].position == lineEnd && !boundaries[next].isStart))) {
            const CommentSpans::Boundary &boundary = boundaries[next++];
            // Boundaries come sorted by position, so position is never before at; the text up to
            // the marker goes first.
            body += run(word, QStringView(text).sliced(at, boundary.position - at));
            at = boundary.position;
            body += boundary.isStart ? WordComments::rangeStart(word, boundary.comment)
                                     : WordComments::rangeEnd(word, boundary.comment);
        }
        body += run(word, QStringView(text).sliced(at, lineEnd - at));
        body += word.close(u"p");
        // The +1 steps over the line feed itself, which is never written as text.
        lineStart = lineEnd + 1;
    }
    return body;
}

} // namespace

std::optional<QByteArray> write(const ContractAnnotation &annotation)
{
    const QString &text = annotation.contractText;
    QList<CommentSpans::Request> requests;
    for (const ContractComment &comment : annotation.comments)
        requests.append({comment.start, comment.length});
    // Only '\n' is refused, so a span that covers nothing but line ends, or lies outside the text,
    // comes back in plan.unanchored.
    const CommentSpans::Plan plan =
        CommentSpans::plan(requests, text, [&text](qsizetype at) { return text[at] != u'\n'; });

    // The unanchored comments are appended after the caller's own unanchored findings, in the
    // order of their comment indexes.
    QList<QStringList> unanchored = annotation.unanchoredComments;
    for (int index : plan.unanchored)
        unanchored.append(annotation.comments[index].paragraphs);

    // Comment ids are the comments' indexes; only anchored ones get a w:comment.
    const WordMarkup word;
    const CommentAuthor author{annotation.author, annotation.initials, annotation.date};
    QString comments;
    // The id is the comment's index in annotation.comments, the same number rangeStart and
    // rangeEnd use. Ids skip the indexes of unanchored comments.
    for (const CommentSpans::Span &span : plan.spans)
        comments += WordComments::comment(word, span.comment, author, annotation.comments[span.comment].paragraphs);

    DocxParts parts;
    parts.document =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:document xmlns:w=\"" +
        OoxmlNames::wordNamespace.toUtf8() + "\"><w:body>" +
        contractBody(word, text, CommentSpans::boundaries(plan.spans)).toUtf8() +
        UnanchoredFindings::markup(word, annotation.unanchoredHeading, DocxStyles::headingPrefix + u'1', unanchored)
            .toUtf8() +
        DocxPage::sectionPropertiesMarkup().toUtf8() + "</w:body></w:document>";
    parts.styles = DocxStyles::part(languageOf(text));
    // Without an anchored span there is no comment to hold, so no comments part is added.
    if (!plan.spans.isEmpty())
        parts.comments = WordComments::newPart(comments);
    parts.title = annotation.title;
    parts.creator = annotation.author;
    parts.created = annotation.date;
    return DocxPackage::pack(parts);
}

} // namespace CommentedTextDocument
