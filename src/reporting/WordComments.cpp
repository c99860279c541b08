/*
 * Builds Word comment markup as text: the w:comment element with its paragraphs, the range markers
 * and reference run that anchor it in the body, and a whole new comments part. It also reads an
 * existing comments part to learn its prefix, count and highest id. All elements go through
 * WordMarkup, so they take whatever prefix the target part binds.
 */
#include "reporting/WordComments.h"

#include "reporting/OoxmlNames.h"

#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace WordComments {

namespace {

// Local time without a zone, as Word shows it back.
QString dateText(const QDateTime &date)
{
    // An invalid date falls back to now, and the local time is written without an offset: 14:05
    // UTC in a UTC+2 zone becomes "…T16:05:00".
    const QDateTime when = date.isValid() ? date : QDateTime::currentDateTime();
    return when.toLocalTime().toString(u"yyyy-MM-ddTHH:mm:ss"_s);
}

} // namespace

QString comment(const WordMarkup &word, int id, const CommentAuthor &author, const QStringList &paragraphs)
{
    QString markup = word.open(u"comment", {{u"id", QString::number(id)},
                                            {u"author", author.name},
                                            {u"date", dateText(author.date)},
                                            {u"initials", author.initials}});
    // An empty list becomes one empty paragraph, so the comment always has a first paragraph to
    // carry annotationRef.
    const QStringList texts = paragraphs.isEmpty() ? QStringList{QString()} : paragraphs;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        QString text = texts[i];
        // CRLF is replaced before lone CR, so "a\r\nb" yields one break, not two. WordMarkup::text
        // then writes each \n as w:br.
        text.replace(u"\r\n"_s, u"\n"_s);
        text.replace(u'\r', u'\n');
        markup += word.open(u"p");
        // Word marks the first paragraph of a comment with the reference to it.
        if (i == 0)
            markup += word.open(u"r") + word.empty(u"annotationRef") + word.close(u"r");
        // An empty paragraph gets no text run, only the reference run when it is the first.
        if (!text.isEmpty())
            markup += word.open(u"r") + word.text(text) + word.close(u"r");
        markup += word.close(u"p");
    }
    return markup + word.close(u"comment");
}

QString rangeStart(const WordMarkup &word, int id)
{
    return word.empty(u"commentRangeStart", {{u"id", QString::number(id)}});
}

QString rangeEnd(const WordMarkup &word, int id)
{
    return word.empty(u"commentRangeEnd", {{u"id", QString::number(id)}}) + word.open(u"r") +
           word.empty(u"commentReference", {{u"id", QString::number(id)}}) + word.close(u"r");
}

QByteArray newPart(const QString &comments)
{
    // The root declares the prefix "w", so the comments passed in must have been built with a
    // WordMarkup using "w".
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:comments xmlns:w=\"" +
           OoxmlNames::wordNamespace.toUtf8() + "\">" + comments.toUtf8() + "</w:comments>";
}

std::optional<ExistingPart> inspect(const QString &xml)
{
    QXmlStreamReader reader(xml);
    ExistingPart part;
    bool sawRoot = false;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (!sawRoot) {
            sawRoot = true;
            // Only the first start element decides whether this is a comments part; anything else
            // there yields nothing.
            if (reader.namespaceUri() != OoxmlNames::wordNamespace || reader.name() != "comments"_L1)
                return std::nullopt;
            // Empty when the part uses WordprocessingML as its default namespace.
            part.prefix = reader.prefix().toString();
            continue;
        }
        if (reader.namespaceUri() == OoxmlNames::wordNamespace && reader.name() == "comment"_L1) {
            ++part.count;
            bool ok = false;
            // Every w:comment is counted, but only integer ids raise highestId: ids 0, 3 and "x"
            // give count 3 and highestId 3.
            const int id = reader.attributes().value(OoxmlNames::wordNamespace, u"id"_s).toInt(&ok);
            if (ok)
                part.highestId = std::max(part.highestId, id);
        }
    }
    // Malformed XML yields nothing even when comments were already counted.
    if (reader.hasError() || !sawRoot)
        return std::nullopt;
    return part;
}

} // namespace WordComments
