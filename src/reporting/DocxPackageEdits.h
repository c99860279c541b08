#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>

#include <optional>

// Small edits to the package parts of a Word file some other program wrote, made as text so
// that everything else in them stays as written: a relationship or a content type added only
// when missing, and what the annotator needs to know from them.
namespace DocxPackageEdits {

// A part's XML as text, and the UTF-8 byte order mark it had, to be written back the same way.
// A part that came in another encoding goes back in UTF-8: its declaration was changed to say so
// when it was decoded.
struct XmlPart {
    QString text;
    QByteArray byteOrderMark;

    QByteArray bytes() const { return byteOrderMark + text.toUtf8(); }
};

// Word writes its parts in UTF-8, but XML lets a part be in any encoding its byte order mark
// (UTF-16) or its declaration (encoding="windows-1252", "GB18030" …) names, and other programs
// use that. The part decoded as it says; nothing when it names an encoding not known here, or
// its bytes are not valid in it.
std::optional<XmlPart> decode(const std::optional<QByteArray> &bytes);

// word/_rels/document.xml.rels: the ids in use and the target of the comments relationship.
struct Relationships {
    std::optional<QString> commentsTarget;
    QSet<QString> ids;
};
std::optional<Relationships> readRelationships(const QString &xml);

// The zip entry a relationship target of word/document.xml names ("comments.xml" is
// "word/comments.xml").
QString partOfTarget(const QString &target);

// The relationships with one more, to an internal target; nothing when the XML has no root.
std::optional<QString> withRelationship(const QString &xml, const QString &id, const QString &type,
                                        const QString &target);
// A new relationships part holding just this one.
QString relationshipsPart(const QString &id, const QString &type, const QString &target);

// The content types with an Override for the part (a name such as "/word/comments.xml"), or
// unchanged when there is one already; nothing when the XML has no root.
std::optional<QString> withOverride(const QString &xml, const QString &partName, const QString &contentType);

// The id of the paragraph style Word calls "heading 1" in these styles (it differs with the
// language Word was set to when the file was made), if there is one.
std::optional<QString> headingStyle(const std::optional<XmlPart> &styles);

} // namespace DocxPackageEdits
