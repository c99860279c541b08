#pragma once

#include "reporting/WordMarkup.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Who writes the comments, and when.
struct CommentAuthor {
    QString name;
    QString initials;
    QDateTime date;
};

// Word comments: the w:comment elements of word/comments.xml, and the markers that anchor them
// in the body (w:commentRangeStart, w:commentRangeEnd and the run with w:commentReference that
// Word puts right after the range end).
namespace WordComments {

// One w:comment with a paragraph per entry of paragraphs (at least one, empty when none).
QString comment(const WordMarkup &word, int id, const CommentAuthor &author, const QStringList &paragraphs);
QString rangeStart(const WordMarkup &word, int id);
QString rangeEnd(const WordMarkup &word, int id);

// A whole comments part holding the given w:comment elements (written with the prefix "w").
QByteArray newPart(const QString &comments);

// What an existing comments part holds: the prefix its root uses for the WordprocessingML
// namespace, and the highest comment id (-1 for none). Nothing when it is not a comments part
// in well-formed XML.
struct ExistingPart {
    QString prefix;
    int highestId = -1;
    int count = 0;
};
std::optional<ExistingPart> inspect(const QString &xml);

} // namespace WordComments
