#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Bodies of word/document.xml as different producers write them, for the tests that walk and
// annotate them: split runs, tables, tracked changes, fields, content controls, compatibility
// fallbacks, text boxes, character references, XML comments, other prefixes.
struct WordBody {
    const char *name;
    QString xml;
    // The text (as the loader reads it) of each content control, field result and other author's
    // revision, which a comment range never begins or ends inside: a range edge that falls in one
    // moves to its edge. A control around whole paragraphs ends with its last line end, as a range
    // that ends in one ends at the start of the next paragraph. Each text occurs once in the body.
    QStringList closedTexts = {};
};

QList<WordBody> wordBodies();

// The body in a whole document.xml with the usual prefixes bound on the root.
QString wordDocument(const QString &body);
// A Word package around that document.xml: just the content types and an empty relationships part.
QByteArray wordPackage(const QString &documentXml);

// The document.xml with the tracked changes decided, as Word does it: accepted, the deletions go
// and the insertions' text stays; rejected, the insertions go with what they hold and the deleted
// text is back. Only the changes of `author` when one is named (prefix "w", no nesting).
QString withChangesDecided(const QString &documentXml, bool accept, const QString &author = {});

// What of a body must come through a copy exactly: content controls' properties, field codes and
// characters, simple fields, revisions' start tags and deleted text, table grids and cell
// properties, in order.
QStringList constructsOf(const QString &documentXml);
// The comment marks of annotatedXml that the original body has, in order.
QStringList ownCommentMarks(const QString &annotatedXml, const QString &originalXml);
