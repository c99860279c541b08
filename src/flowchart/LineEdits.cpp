/*
 * Builds the edited line by copying each untouched span between replacements, taken in order of
 * their start position.
 */
#include "flowchart/LineEdits.h"

#include <algorithm>

QString withEdits(QStringView line, QList<LineEdit> edits)
{
    std::stable_sort(edits.begin(), edits.end(), [](const LineEdit &a, const LineEdit &b) { return a.from < b.from; });
    QString out;
    out.reserve(line.size() + 16);
    qsizetype at = 0;
    for (const LineEdit &edit : edits) {
        // With edits 2..5 and 4..6, only 2..5 applies.
        if (edit.from < at)
            continue; // overlapping: the earlier edit wins
        out += line.mid(at, edit.from - at);
        out += edit.text;
        at = edit.to;
    }
    out += line.mid(at);
    return out;
}
