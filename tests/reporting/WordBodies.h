#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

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
