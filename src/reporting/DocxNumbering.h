#pragma once

#include <QByteArray>
#include <QList>

// word/numbering.xml for the lists of one document. Every list gets its own abstract
// definition and numbering instance, with its first number both as the level's start and as a
// start override: Word and LibreOffice then count each list from its own start instead of
// continuing the one before (two numbered lists in a row must both begin at 1).
class DocxNumbering
{
public:
    static constexpr int levelCount = 9;

    // A new list whose items sit at the given level (0 at the top, nested lists deeper);
    // returns its w:numId.
    int addList(bool ordered, int start, int level);

    bool isEmpty() const { return m_lists.isEmpty(); }
    QByteArray part() const;

    // Where the text of an item at this level starts, and how far its number hangs out to the left.
    static int indentTwips(int level) { return 420 * (level + 1); }
    static constexpr int hangingTwips = 420;

private:
    struct List {
        bool ordered = false;
        int start = 1;
        int level = 0;
    };

    QList<List> m_lists;
};
