#pragma once

#include <QList>
#include <QString>

#include <optional>

// The cases of repair-corpus.txt: broken answers with the code expected from them, answers with
// no code, and diagrams that already parse.
struct RepairCase {
    enum class Kind { Repair, NoCode, Valid };
    Kind kind = Kind::Repair;
    QString name;
    QString input;
    std::optional<QString> expected; // Repair: the code; Valid: the input itself; NoCode: nothing
};

QList<RepairCase> loadRepairCorpus(const QString &path);
