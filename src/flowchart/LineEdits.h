#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// A repair is a list of replacements on the line as the model wrote it, so that every character
// no rule touches comes out exactly as it went in.
struct LineEdit {
    qsizetype from = 0;
    qsizetype to = 0; // exclusive
    QString text;
};

// The line with the edits applied; they must not overlap (insertions at one position keep their order).
QString withEdits(QStringView line, QList<LineEdit> edits);
