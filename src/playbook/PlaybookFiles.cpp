/*
 * Turns a playbook into a shareable JSON or CSV file and back. Read checks the size and the UTF-8
 * encoding once, then gives the text to the CSV reader or the bytes to the JSON reader. Both
 * readers build rules, pass each one through completeRule and give up at the first fault, so a
 * file is taken whole or not at all. The column enum, its headers and the accepted header names
 * define the CSV layout that write produces and readCsv accepts.
 */
#include "playbook/PlaybookFiles.h"

#include "core/L.h"
#include "findings/Finding.h"
#include "playbook/CsvText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>

#include <array>

using namespace Qt::StringLiterals;

namespace PlaybookFiles {

namespace {

// The enumerators' order is the order of the CSV columns written, and their values index the
// positions found in a header.
enum class Column { topic, position, acceptable, unacceptable, level };
constexpr std::array columns = {Column::topic, Column::position, Column::acceptable, Column::unacceptable,
                                Column::level};

QString header(Column column)
{
    switch (column) {
    case Column::topic:
        return L::text(u"主题"_s, u"Topic"_s);
    case Column::position:
        return L::text(u"我方标准"_s, u"Our position"_s);
    case Column::acceptable:
        return L::text(u"可接受"_s, u"Acceptable"_s);
    case Column::unacceptable:
        return L::text(u"不可接受"_s, u"Never acceptable"_s);
    case Column::level:
        return L::text(u"风险等级"_s, u"Risk level"_s);
    }
    // Reached only for a value outside the enumerators.
    return {};
}

// The column a header cell names, in either language.
std::optional<Column> columnNamed(const QString &cell)
{
    // The cell is trimmed and case-folded, so " Topic " and "TOPIC" both name the topic column.
    // The Chinese names match as written.
    const QString name = cell.trimmed().toCaseFolded();
    const struct {
        Column column;
        QStringList names;
    } known[] = {
        {Column::topic, {u"主题"_s, u"topic"_s}},
        {Column::position, {u"我方标准"_s, u"our position"_s, u"position"_s}},
        {Column::acceptable, {u"可接受"_s, u"acceptable"_s}},
        {Column::unacceptable, {u"不可接受"_s, u"never acceptable"_s, u"unacceptable"_s}},
        {Column::level, {u"风险等级"_s, u"默认风险等级"_s, u"risk level"_s, u"default risk level"_s, u"level"_s}},
    };
    for (const auto &entry : known) {
        if (entry.names.contains(name))
            return entry.column;
    }
    return std::nullopt;
}

// "第 3 行：" / "Row 3: " for CSV, "第 3 条规则：" / "Rule 3: " for JSON.
QString wherePrefix(Format format, int place)
{
    if (format == Format::csv)
        return L::text(u"第 %1 行："_s, u"Row %1: "_s).arg(place);
    return L::text(u"第 %1 条规则："_s, u"Rule %1: "_s).arg(place);
}

ReadResult fault(const QString &error)
{
    return {std::nullopt, error};
}

// Checks and completes one rule; the fault's text when it has one.
std::optional<QString> completeRule(PlaybookRule &rule, const QString &levelText, Format format, int place)
{
    // Every rule read gets a fresh id, so importing the same file twice gives two independent
    // playbooks.
    rule.id = QUuid::createUuid();
    rule.topic = rule.topic.trimmed();
    rule.position = rule.position.trimmed();
    rule.acceptable = rule.acceptable.trimmed();
    rule.unacceptable = rule.unacceptable.trimmed();
    // The trimmed texts are both checked and stored, so a topic of only spaces is empty.
    if (rule.topic.isEmpty())
        return wherePrefix(format, place) + L::text(u"主题为空。"_s, u"the topic is empty."_s);
    if (rule.position.isEmpty())
        return wherePrefix(format, place) + L::text(u"我方标准为空。"_s, u"our position is empty."_s);
    const QString level = levelText.trimmed();
    if (level.isEmpty()) {
        rule.level = RiskLevel::medium;
        return std::nullopt;
    }
    // The cell reader knows the stored words (high, medium, low) as well as 高/中/低 and the emoji.
    rule.level = RiskLevels::fromCell(level);
    // A level is a fault only when it is not empty and fromCell cannot map it. The message quotes
    // the trimmed text.
    if (rule.level == RiskLevel::unknown)
        return wherePrefix(format, place) + L::text(u"无法识别的风险等级“%1”（应为 高、中 或 低）。"_s,
                                                    u"unknown risk level “%1” (use High, Medium or Low)."_s)
                                                .arg(level);
    return std::nullopt;
}

ReadResult readCsv(const QString &text, const QString &fallbackName)
{
    // Set only when the reader fails, to the line on which the unclosed quote opened.
    int unclosedAt = 0;
    const std::optional<QList<CsvText::Row>> rows = CsvText::read(text, &unclosedAt);
    if (!rows)
        return fault(wherePrefix(Format::csv, unclosedAt) +
                     L::text(u"引号没有闭合。"_s, u"a quotation mark is never closed."_s));
    // The reader drops blank lines, so a file of only line breaks also ends up here.
    if (rows->isEmpty())
        return fault(L::text(u"文件是空的。"_s, u"The file is empty."_s));
    // For each column, the index of the header cell that names it, or -1 when no cell does.
    std::array<qsizetype, columns.size()> at;
    at.fill(-1);
    const CsvText::Row &head = rows->constFirst();
    for (qsizetype i = 0; i < head.fields.size(); ++i) {
        // When two cells name the same column, the leftmost one is used.
        if (const std::optional<Column> column = columnNamed(head.fields[i]); column && at[int(*column)] < 0)
            at[int(*column)] = i;
    }
    // Only topic and position must have a column. The other three may be absent and read as empty.
    for (Column required : {Column::topic, Column::position}) {
        if (at[int(required)] < 0)
            return fault(L::text(u"缺少“%1”列。第 1 行应是表头：%2。"_s,
                                 u"The “%1” column is missing. Row 1 must be the header: %2."_s)
                             .arg(header(required),
                                  L::text(u"主题、我方标准、可接受、不可接受、风险等级"_s,
                                          u"Topic, Our position, Acceptable, Never acceptable, Risk level"_s)));
    }
    // A CSV file carries no name, so the fallback is used even when it is blank after trimming.
    Playbook playbook{QUuid::createUuid(), fallbackName.trimmed(), {}};
    for (qsizetype r = 1; r < rows->size(); ++r) {
        const CsvText::Row &row = rows->at(r);
        // A row shorter than the header gives empty strings for its missing cells. Cells beyond
        // the header are ignored.
        const auto cell = [&](Column column) {
            const qsizetype i = at[int(column)];
            return i >= 0 ? row.fields.value(i) : QString();
        };
        PlaybookRule rule;
        rule.topic = cell(Column::topic);
        rule.position = cell(Column::position);
        rule.acceptable = cell(Column::acceptable);
        rule.unacceptable = cell(Column::unacceptable);
        if (std::optional<QString> error = completeRule(rule, cell(Column::level), Format::csv, row.line))
            return fault(*error);
        playbook.rules.append(rule);
    }
    if (playbook.rules.isEmpty())
        return fault(L::text(u"文件中没有任何规则。"_s, u"The file holds no rules."_s));
    return {playbook, {}};
}

ReadResult readJson(const QByteArray &bytes, const QString &fallbackName)
{
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    const QString notAPlaybook = L::text(u"这不是审核手册文件（JSON）。"_s, u"This is not a playbook file (JSON)."_s);
    // Invalid JSON and a top level that is not an object get the same message, and so does a rules
    // value that is missing or not an array.
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return fault(notAPlaybook);
    const QJsonObject object = document.object();
    const QJsonValue rules = object.value(u"rules"_s);
    if (!rules.isArray())
        return fault(notAPlaybook);
    const QString name = object.value(u"name"_s).toString().trimmed();
    // The stored name is used unless it is missing, not a string, or blank; only then is the
    // fallback used.
    Playbook playbook{QUuid::createUuid(), name.isEmpty() ? fallbackName.trimmed() : name, {}};
    int place = 0;
    for (const QJsonValue &value : rules.toArray()) {
        ++place;
        // An entry that is not an object reads as an empty one, so it fails on the empty topic,
        // with its place counted from 1.
        const QJsonObject entry = value.toObject();
        const auto text = [&entry](const char16_t *key) { return entry.value(QStringView(key)).toString(); };
        PlaybookRule rule;
        rule.topic = text(u"topic");
        rule.position = text(u"position");
        rule.acceptable = text(u"acceptable");
        rule.unacceptable = text(u"unacceptable");
        if (std::optional<QString> error = completeRule(rule, text(u"level"), Format::json, place))
            return fault(*error);
        playbook.rules.append(rule);
    }
    if (playbook.rules.isEmpty())
        return fault(L::text(u"文件中没有任何规则。"_s, u"The file holds no rules."_s));
    return {playbook, {}};
}

} // namespace

std::optional<Format> formatOf(const QString &fileName)
{
    // Only the suffix counts: "Rules.JSON" is JSON, and "rules.txt" gives nothing.
    if (fileName.endsWith(u".json"_s, Qt::CaseInsensitive))
        return Format::json;
    if (fileName.endsWith(u".csv"_s, Qt::CaseInsensitive))
        return Format::csv;
    return std::nullopt;
}

QByteArray write(const Playbook &playbook, Format format)
{
    if (format == Format::json) {
        QJsonArray rules;
        for (const PlaybookRule &rule : playbook.rules) {
            rules.append(QJsonObject{{u"topic"_s, rule.topic},
                                     {u"position"_s, rule.position},
                                     {u"acceptable"_s, rule.acceptable},
                                     {u"unacceptable"_s, rule.unacceptable},
                                     {u"level"_s, RiskLevels::rawValue(rule.level)}});
        }
        return QJsonDocument(QJsonObject{{u"name"_s, playbook.name}, {u"rules"_s, rules}})
            .toJson(QJsonDocument::Indented);
    }
    // The header follows the columns array, which is the same order as the fields of each row
    // below.
    QStringList head;
    for (Column column : columns)
        head.append(header(column));
    QString text = CsvText::row(head);
    for (const PlaybookRule &rule : playbook.rules)
        text += CsvText::row(
            {rule.topic, rule.position, rule.acceptable, rule.unacceptable, RiskLevels::word(rule.level, L::current)});
    // The byte order mark goes before the text, and read strips it again.
    return "\xEF\xBB\xBF" + text.toUtf8();
}

ReadResult read(const QByteArray &bytes, Format format, const QString &fallbackName)
{
    // The size is checked before any decoding; the limit is 4,194,304 bytes.
    if (bytes.size() > maxFileBytes)
        return fault(L::text(u"文件过大，不像是审核手册。"_s, u"The file is too large to be a playbook."_s));
    QByteArrayView body(bytes);
    // The mark is stripped for both formats, before decoding and before the JSON parse.
    if (body.startsWith("\xEF\xBB\xBF"))
        body = body.sliced(3);
    // The decoder is stateless and its error is checked, so any invalid sequence fails the whole
    // file instead of being accepted with replacement characters.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(body);
    if (utf8.hasError())
        return fault(L::text(u"文件不是 UTF-8 编码。请在表格软件中另存为“CSV UTF-8”后再导入。"_s,
                             u"The file is not UTF-8 text. Save it from your spreadsheet as “CSV UTF-8” and "
                             u"import that."_s));
    if (format == Format::csv)
        return readCsv(text, fallbackName);
    // JSON is parsed from the bytes again. The decoded text served only to confirm they are UTF-8.
    return readJson(body.toByteArray(), fallbackName);
}

} // namespace PlaybookFiles
