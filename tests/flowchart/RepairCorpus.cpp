/*
 * Reads the repair corpus file into RepairCase records in one pass over its lines. A line starting
 * "@@@ " closes the current section through flush and opens the next; every other line is gathered
 * as that section's text. flush writes the text to the last case's input, or to its expected when
 * the section is "expected", and a Valid case also copies its input to expected.
 */
#include "flowchart/RepairCorpus.h"

#include <QFile>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

QString body(QStringList lines)
{
    // split leaves an empty last element for a trailing newline, and sections are separated by
    // blank lines. So "a\nb\n\n" splits to a, b, "", "" and comes back as "a\nb".
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines.join(u'\n');
}

} // namespace

// Sections start with "@@@ repair <name>", "@@@ expected", "@@@ none <name>" or "@@@ valid <name>";
// the lines up to the next "@@@" are the text. Everything before the first section is a comment.
QList<RepairCase> loadRepairCorpus(const QString &path)
{
    QFile file(path);
    // An unreadable file gives an empty list rather than an error.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    QList<RepairCase> cases;
    QString section;
    QStringList text;
    const auto flush = [&] {
        // Text before the first "@@@" line is dropped because section is still empty; an
        // "expected" section with no case before it is dropped too.
        if (section == u"expected"_s && !cases.isEmpty())
            cases.last().expected = body(text);
        else if (!cases.isEmpty() && section != u"expected"_s && !section.isEmpty()) {
            cases.last().input = body(text);
            if (cases.last().kind == RepairCase::Kind::Valid)
                cases.last().expected = cases.last().input;
        }
        text.clear();
    };
    for (const QString &line : lines) {
        if (!line.startsWith(u"@@@ "_s)) {
            text.append(line);
            continue;
        }
        flush();
        // The second space-separated field is the kind, and the name is everything from the third
        // field on, so a name may contain spaces. Any kind other than valid or none becomes
        // Repair.
        const QString kind = line.section(u' ', 1, 1);
        section = kind;
        if (kind == u"expected"_s)
            continue;
        RepairCase next;
        next.name = line.section(u' ', 2);
        next.kind = kind == u"valid"_s  ? RepairCase::Kind::Valid
                    : kind == u"none"_s ? RepairCase::Kind::NoCode
                                        : RepairCase::Kind::Repair;
        cases.append(next);
    }
    // The last section has no following "@@@" line to close it, so it is flushed here.
    flush();
    return cases;
}
