#pragma once

#include "reporting/DocxTextMap.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// A passage of the contract text and what it should read.
struct PassageChange {
    qsizetype start = 0; // UTF-16 position in the text the map was built from
    QString original;
    QString replacement;
};

// Why a passage's change cannot be written as tracked changes into the body.
enum class TrackedRefusal {
    passageMoved,    // the text does not hold the passage where it says
    overlapsAnother, // it shares characters with a passage changed before
    trackedChange,   // it crosses or lies in a tracked change (someone else's revision)
    field,           // it crosses or lies in a field
    tableCell,       // it crosses the edge of a table cell
    contentControl,  // it crosses or lies in a content control
    layout,          // the change removes a paragraph end, a tab or a break, or has no text to stand by
};

// Writes changes to passages of a Word body that some other program wrote as Word tracked
// changes: only the words that change are marked (TextDiff), the removed text as w:del with
// w:delText, the new text as w:ins after it, in the formatting of the run it replaces or stands
// beside. A run is split where a change begins or ends, both halves with its start tag and
// properties; only the w:t elements that are cut are written anew, every other character is
// copied. A passage that crosses markup which cannot take a change faithfully is refused as a
// whole, never half written.
class TrackedChanges
{
public:
    // The revisions' author and time; their ids follow every w:id the body uses.
    TrackedChanges(const QString &xml, const DocxTextMap &map, const QString &author, const QDateTime &date);

    // Plans the change; nothing when it will be written, else why it will not.
    std::optional<TrackedRefusal> add(const PassageChange &change);
    // Marks a passage planned by add() with the range of a Word comment (with its reference):
    // from before its first character of text to after its last, around its changes. False when
    // it has no character of text.
    bool addComment(const PassageChange &change, const QString &rangeStart, const QString &rangeEnd);

    // The XML with every planned change.
    QString result() const;

private:
    struct Operation {
        int element = -1;
        qsizetype from = 0; // a removal of [from, to); an insertion at from when to < 0
        qsizetype to = -1;
        QString inserted;
        int id = 0; // of the w:del or w:ins
        // Markup between runs instead (a comment's range start or end), and where it goes among
        // the operations at one place: starts (0) before the changes (1), ends (2) after them.
        QString markup;
        int rank = 1;
        int order = 0;

        static Operation removal(int element, qsizetype from, qsizetype to);
        static Operation insertion(int element, qsizetype at, const QString &text);
        static Operation marks(int element, qsizetype at, const QString &markup, int rank);
    };

    std::optional<TrackedRefusal> checkPassage(qsizetype start, qsizetype end) const;
    // Where text inserted at a position goes: after the character before it, or before the one
    // at it, inside [start, end); nothing when neither comes from a run's text.
    std::optional<std::pair<int, qsizetype>> insertionPoint(qsizetype at, qsizetype start, qsizetype end) const;
    bool isPlainText(qsizetype position) const;
    QString rewritten(int element, const QList<Operation> &operations) const;

    const QString &m_xml;
    const DocxTextMap &m_map;
    QString m_author;
    QString m_date;
    int m_nextId = 0;
    QList<std::pair<qsizetype, qsizetype>> m_passages; // the passages planned, to refuse overlaps
    QList<Operation> m_operations;
};
