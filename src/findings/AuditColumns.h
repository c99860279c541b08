#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Which audit column a table header names, in either language.
namespace AuditColumns {

enum class Role { number, type, quote, reason, suggestion, level, status, other };

struct Match {
    Role role = Role::other;
    bool exact = false; // a known header name, not just one that contains a key word
};

Match roleOfHeader(const QString &header);

// The role of each column, or nothing when the header is not an audit table's: it must name at
// least two of type, quote, reason, suggestion, level and status (the playbook check's 符合情况). When two columns
// claim one role, an exact name beats a key word and then the first column wins; the other becomes `other`.
QList<Role> rolesOfHeaderRow(const QStringList &cells);

// A row that repeats the header: every non-empty cell an exact header name, and the row still a
// valid header.
bool isRepeatedHeader(const QStringList &cells);

} // namespace AuditColumns
