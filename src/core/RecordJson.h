#pragma once

#include "core/Records.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonObject>
#include <QJsonValue>
#include <functional>
#include <optional>

// The stored JSON form of the shared records, used by history.json, templates.json and
// playbooks.json.
//  - member names are the field names; unknown members are ignored, order does not matter;
//  - time stamps are seconds (with fraction) since 2001-01-01 UTC;
//  - UUIDs are written upper case and read in either case (36-character 8-4-4-4-12 form only);
//  - optional members are left out when absent; null reads as absent;
//  - every other member is required and type-checked: one bad record makes a whole list unreadable.
namespace RecordJson {

// A history entry through QJsonObject. templates.json is read and written this way; history.json
// has a faster reader and writer of its own (HistoryJsonReader.cpp, HistoryJsonWriter.cpp), and
// these stay the reference they are tested against.
QJsonObject toJson(const HistoryRecord &value);
std::optional<HistoryRecord> historyRecordFromJson(const QJsonValue &json);

// Upper-case 8-4-4-4-12 form.
QString uuidString(const QUuid &id);
// Accepts exactly the 36-character hyphenated form, in either case.
std::optional<QUuid> parseUuid(const QString &text);

// history.json: an indented array, "/" unescaped. Decoding fails as a whole on any bad record.
// Written and read directly, with the same results as through QJsonDocument.
QByteArray encodeHistory(const QList<HistoryRecord> &records);
// The same text as encodeHistory, handed to `write` in pieces of about a megabyte, so a large
// history is never held twice in memory. Stops and returns false as soon as `write` does.
bool writeHistory(const QList<HistoryRecord> &records, const std::function<bool(QByteArrayView)> &write);
std::optional<QList<HistoryRecord>> decodeHistory(const QByteArray &data);

// templates.json: a compact array in which "/" is written escaped ("\/"), as the file has always
// been written; both forms read back the same.
QByteArray encodeTemplates(const QList<RequirementTemplate> &templates);
std::optional<QList<RequirementTemplate>> decodeTemplates(const QByteArray &data);

// playbooks.json: an indented array of playbooks, each with its rules in order. A rule's level is
// "high", "medium" or "low"; its acceptable and unacceptable texts are always present (empty when
// not said). Decoding fails as a whole on any bad playbook.
QByteArray encodePlaybooks(const QList<Playbook> &playbooks);
std::optional<QList<Playbook>> decodePlaybooks(const QByteArray &data);
// One playbook through QJsonObject (the file a playbook is shared in holds one).
QJsonObject toJson(const Playbook &playbook);
std::optional<Playbook> playbookFromJson(const QJsonValue &json);

} // namespace RecordJson
