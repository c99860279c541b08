/*
 * Converts records to and from Qt's JSON classes by walking the RecordFields lists, so member
 * names come from one place. QtForm has one write and one read overload per member type, and the
 * record overloads recurse through them. On write, empty optionals are left out; on read, an
 * absent or null optional is accepted. The readers are strict: a missing member, a wrong type or
 * an unknown enum string fails the whole record. The public functions wrap this for history
 * records, templates and playbooks, and give the UUID text form and its parser.
 */
#include "core/RecordJson.h"
#include "core/RecordFields.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <cmath>

namespace RecordJson {

namespace {

// The QJsonObject form of the records, walking their field lists. Static members, so that each
// one sees all the others whatever their order.
struct QtForm {
    static QJsonValue write(const QString &value) { return value; }
    static QJsonValue write(const QUuid &value) { return uuidString(value); }
    static QJsonValue write(const Timestamp &value) { return value.secondsSinceReferenceDate; }
    static QJsonValue write(qint64 value) { return value; }
    static QJsonValue write(bool value) { return value; }
    static QJsonValue write(DocumentKind value) { return DocumentKinds::rawValue(value); }
    static QJsonValue write(HistoryRecord::Status value) { return HistoryRecord::statusRawValue(value); }
    static QJsonValue write(Amendment::State value) { return Amendment::stateRawValue(value); }
    static QJsonValue write(RiskLevel value) { return RiskLevels::rawValue(value); }

    template <typename T> static QJsonValue write(const QList<T> &values)
    {
        QJsonArray array;
        for (const T &value : values)
            array.append(write(value));
        return array;
    }

    template <RecordFields::Record R> static QJsonObject write(const R &record)
    {
        QJsonObject object;
        RecordFields::forEach<R>([&](const auto &field, std::size_t) {
            const auto &value = record.*field.member;
            if constexpr (RecordFields::isOptional<std::remove_cvref_t<decltype(value)>>) {
                if (value)
                    object.insert(QLatin1String(field.name), write(*value));
            } else {
                object.insert(QLatin1String(field.name), write(value));
            }
        });
        return object;
    }

    // Strict readers: false for a missing member, a null or a wrong type.
    static bool read(const QJsonValue &json, QString &out)
    {
        // out is set even for a non-string (toString then gives an empty text), so only the
        // returned flag tells whether the value was valid.
        out = json.toString();
        return json.isString();
    }

    static bool read(const QJsonValue &json, QUuid &out)
    {
        const std::optional<QUuid> id = json.isString() ? parseUuid(json.toString()) : std::nullopt;
        out = id.value_or(QUuid());
        return id.has_value();
    }

    static bool read(const QJsonValue &json, Timestamp &out)
    {
        out = {json.toDouble()};
        return json.isDouble() && std::isfinite(out.secondsSinceReferenceDate);
    }

    // Whole numbers that fit a signed 64-bit value.
    static bool read(const QJsonValue &json, qint64 &out)
    {
        const double d = json.toDouble();
        // The bounds sit just inside the qint64 range of about ±9.22e18, so the cast below is
        // defined. Fractions fail the trunc test: 3.5 truncates to 3 and is refused. 1e19 is out
        // of range.
        if (!json.isDouble() || !std::isfinite(d) || std::trunc(d) != d || d < -9.2e18 || d > 9.2e18)
            return false;
        out = static_cast<qint64>(d);
        return true;
    }

    static bool read(const QJsonValue &json, bool &out)
    {
        out = json.toBool();
        return json.isBool();
    }

    static bool read(const QJsonValue &json, DocumentKind &out)
    {
        // assign stores the enum only when the raw string is a known value. A non-string or an
        // unknown string returns false and leaves out as it was.
        return RecordFields::assign(json.isString() ? DocumentKinds::fromRawValue(json.toString()) : std::nullopt, out);
    }

    static bool read(const QJsonValue &json, HistoryRecord::Status &out)
    {
        return RecordFields::assign(json.isString() ? HistoryRecord::statusFromRawValue(json.toString()) : std::nullopt,
                                    out);
    }

    static bool read(const QJsonValue &json, Amendment::State &out)
    {
        return RecordFields::assign(json.isString() ? Amendment::stateFromRawValue(json.toString()) : std::nullopt,
                                    out);
    }

    static bool read(const QJsonValue &json, RiskLevel &out)
    {
        return RecordFields::assign(json.isString() ? RiskLevels::fromRawValue(json.toString()) : std::nullopt, out);
    }

    template <typename T> static bool read(const QJsonValue &json, QList<T> &out)
    {
        // A failing element stops the read at once, leaving out holding the elements read so far.
        // out is appended to, not cleared.
        if (!json.isArray())
            return false;
        const QJsonArray array = json.toArray();
        out.reserve(array.size());
        for (const QJsonValue &element : array) {
            T value{};
            if (!read(element, value))
                return false;
            out.append(std::move(value));
        }
        return true;
    }

    template <RecordFields::Record R> static bool read(const QJsonValue &json, R &out)
    {
        if (!json.isObject())
            return false;
        const QJsonObject object = json.toObject();
        bool ok = true;
        RecordFields::forEach<R>([&](const auto &field, std::size_t) {
            auto &value = out.*field.member;
            const QJsonValue member = object.value(QLatin1String(field.name));
            if constexpr (RecordFields::isOptional<std::remove_cvref_t<decltype(value)>>) {
                // Absent and null both mean no value, matching the writer, which omits an empty
                // optional entirely.
                if (member.isUndefined() || member.isNull())
                    return;
                value.emplace();
                // The read is evaluated before && ok, so every member is still read after a
                // failure. The result is false if any one fails.
                ok = read(member, *value) && ok;
            } else {
                ok = read(member, value) && ok;
            }
        });
        return ok;
    }

    template <RecordFields::Record R> static std::optional<R> recordFrom(const QJsonValue &json)
    {
        R record{};
        if (!read(json, record))
            return std::nullopt;
        return record;
    }
};

std::optional<QJsonArray> parseArray(const QByteArray &data)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    // A parse error and a top level that is not an array, such as an object, both give nullopt.
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    return document.array();
}

} // namespace

QString uuidString(const QUuid &id)
{
    // Upper case without braces, 36 characters: the exact form parseUuid insists on, so a written
    // id reads back.
    return id.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QUuid> parseUuid(const QString &text)
{
    if (text.size() != 36)
        return std::nullopt;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const bool dashPlace = (i == 8 || i == 13 || i == 18 || i == 23);
        // Braced forms, other lengths and non-hex characters are refused here before
        // QUuid::fromString sees the text.
        if (dashPlace ? c != u'-' : !(c.isDigit() || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')))
            return std::nullopt;
    }
    const QUuid id = QUuid::fromString(text);
    // fromString reports failure as a null UUID, so a null result counts only when the text itself
    // is the nil UUID.
    if (id.isNull() && text != u"00000000-0000-0000-0000-000000000000")
        return std::nullopt;
    return id;
}

QJsonObject toJson(const HistoryRecord &value)
{
    return QtForm::write(value);
}

std::optional<HistoryRecord> historyRecordFromJson(const QJsonValue &json)
{
    return QtForm::recordFrom<HistoryRecord>(json);
}

QByteArray encodeTemplates(const QList<RequirementTemplate> &templates)
{
    // toArray loses nothing here because the list overload of write always builds a QJsonArray.
    // The output is compact, unlike the indented playbooks.
    QByteArray compact = QJsonDocument(QtForm::write(templates).toArray()).toJson(QJsonDocument::Compact);
    // A "/" can only occur inside a string here (the structure has none), so escaping every
    // one keeps the document valid and matches what earlier versions wrote.
    compact.replace('/', "\\/");
    return compact;
}

std::optional<QList<RequirementTemplate>> decodeTemplates(const QByteArray &data)
{
    const std::optional<QJsonArray> array = parseArray(data);
    QList<RequirementTemplate> templates;
    // One element failing the strict readers rejects the whole file rather than keeping the valid
    // templates.
    if (!array || !QtForm::read(*array, templates))
        return std::nullopt;
    return templates;
}

QByteArray encodePlaybooks(const QList<Playbook> &playbooks)
{
    // Indented, with "/" left unescaped as Qt writes it, unlike encodeTemplates.
    return QJsonDocument(QtForm::write(playbooks).toArray()).toJson(QJsonDocument::Indented);
}

std::optional<QList<Playbook>> decodePlaybooks(const QByteArray &data)
{
    const std::optional<QJsonArray> array = parseArray(data);
    QList<Playbook> playbooks;
    if (!array || !QtForm::read(*array, playbooks))
        return std::nullopt;
    return playbooks;
}

std::optional<Playbook> playbookFromJson(const QJsonValue &json)
{
    return QtForm::recordFrom<Playbook>(json);
}

QJsonObject toJson(const Playbook &playbook)
{
    return QtForm::write(playbook);
}

} // namespace RecordJson
