#pragma once

#include <QHash>
#include <QList>
#include <QString>

// Asking the model for amendments: the findings it is given, how they are grouped into requests,
// and how its answer is read. The prompt itself is PromptTemplates::amendmentDraft.
namespace AmendmentDrafts {

// One finding as the model is given it: a number of ours and what it needs to redraft the passage.
struct Item {
    int id = 0;
    QString passage;
    QString issue;
    QString reason;
    QString suggestion;
};

// About twenty findings a request: their passages and texts stay well inside any model's window,
// and thirty findings cost two requests.
inline constexpr qsizetype itemsPerRequest = 20;
// The items in requests of at most itemsPerRequest, in order.
QList<QList<Item>> requests(const QList<Item> &items);

// What an answer gave for the items sent: a replacement per id, and the ids it gave none for, with
// why (in no language: the caller words it).
struct Answer {
    enum class Missing { notAnswered, empty, unchanged };

    QHash<int, QString> replacements;
    QHash<int, Missing> missing;
    // False when no JSON array could be read at all.
    bool readable = false;
};

// Read leniently (the array may stand in a code fence or among prose, and may end its elements
// with a trailing comma) and strictly (an id that was not sent is ignored; a replacement that is
// empty or the passage itself is none).
Answer read(const QString &answer, const QList<Item> &sent);

} // namespace AmendmentDrafts
