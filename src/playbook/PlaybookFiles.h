#pragma once

#include "core/Records.h"

#include <QByteArray>
#include <QString>

#include <optional>

// A playbook shared as a file with colleagues: written whole and read back whole, never in part.
//  - JSON: {"name": …, "rules": [{"topic", "position", "acceptable", "unacceptable", "level"}]},
//    the level "high", "medium" or "low".
//  - CSV for a spreadsheet: UTF-8 with a byte order mark (so Excel reads Chinese), a header row in
//    the interface language (主题, 我方标准, 可接受, 不可接受, 风险等级 / Topic, Our position,
//    Acceptable, Never acceptable, Risk level), then one row per rule. Read back with the header
//    in either language, columns in any order; the two optional texts and the level may be left
//    out (the level is then medium).
namespace PlaybookFiles {

enum class Format { json, csv };

// By the file name's extension (.json or .csv, any case); nothing for another.
std::optional<Format> formatOf(const QString &fileName);

QByteArray write(const Playbook &playbook, Format format);

struct ReadResult {
    // The playbook read, with new ids for it and every rule; nothing when the file has a fault.
    std::optional<Playbook> playbook;
    // The fault, in the interface language, naming the row (CSV) or the rule (JSON) it is in.
    QString error;
};

// A file larger than this is no playbook.
inline constexpr qsizetype maxFileBytes = 4 * 1024 * 1024;

// Reads a file's bytes. A CSV file names no playbook: `fallbackName` (its base name) is used.
ReadResult read(const QByteArray &bytes, Format format, const QString &fallbackName);

} // namespace PlaybookFiles
