#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Bodies of word/document.xml as different producers write them, for the tests that walk and
// annotate them: split runs, tables, tracked changes, fields, compatibility fallbacks, text
// boxes, character references, XML comments, other prefixes.
struct WordBody {
    const char *name;
    QString xml;
};

QList<WordBody> wordBodies();

// The body in a whole document.xml with the usual prefixes bound on the root.
QString wordDocument(const QString &body);
