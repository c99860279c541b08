#include "core/RecordJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QLocale>
#include <QStringView>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace RecordJson {

namespace {

// Strict member readers: each returns nothing for a missing member, a null or a wrong type.
class Reader
{
public:
    explicit Reader(const QJsonValue &value) : m_ok(value.isObject()), m_object(value.toObject()) {}

    bool ok() const { return m_ok; }

    QString string(const QString &key)
    {
        const QJsonValue v = m_object.value(key);
        if (!v.isString()) {
            m_ok = false;
            return {};
        }
        return v.toString();
    }

    std::optional<QString> optionalString(const QString &key)
    {
        const QJsonValue v = m_object.value(key);
        if (v.isUndefined() || v.isNull())
            return std::nullopt;
        if (!v.isString()) {
            m_ok = false;
            return std::nullopt;
        }
        return v.toString();
    }

    qint64 integer(const QString &key)
    {
        const QJsonValue v = m_object.value(key);
        const double d = v.toDouble();
        // Integers must be whole numbers that fit a signed 64-bit value.
        if (!v.isDouble() || !std::isfinite(d) || std::trunc(d) != d || d < -9.2e18 || d > 9.2e18) {
            m_ok = false;
            return 0;
        }
        return static_cast<qint64>(d);
    }

    Timestamp timestamp(const QString &key)
    {
        const QJsonValue v = m_object.value(key);
        if (!v.isDouble() || !std::isfinite(v.toDouble())) {
            m_ok = false;
            return {};
        }
        return {v.toDouble()};
    }

    QUuid uuid(const QString &key)
    {
        const std::optional<QUuid> id = parseUuid(string(key));
        if (!id) {
            m_ok = false;
            return {};
        }
        return *id;
    }

    QJsonValue member(const QString &key) const { return m_object.value(key); }

    QJsonArray array(const QString &key)
    {
        const QJsonValue v = m_object.value(key);
        if (!v.isArray()) {
            m_ok = false;
            return {};
        }
        return v.toArray();
    }

    template <typename T>
    T require(const std::optional<T> &value)
    {
        if (!value) {
            m_ok = false;
            return T{};
        }
        return *value;
    }

    void fail() { m_ok = false; }

private:
    bool m_ok;
    QJsonObject m_object;
};

template <typename T, typename Decode>
std::optional<QList<T>> listFromJson(const QJsonArray &array, Decode decode)
{
    QList<T> out;
    out.reserve(array.size());
    for (const QJsonValue &element : array) {
        std::optional<T> item = decode(element);
        if (!item)
            return std::nullopt;
        out.append(std::move(*item));
    }
    return out;
}

std::optional<QJsonArray> parseArray(const QByteArray &data)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    return document.array();
}

} // namespace

QString uuidString(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QUuid> parseUuid(const QString &text)
{
    if (text.size() != 36)
        return std::nullopt;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const bool dashPlace = (i == 8 || i == 13 || i == 18 || i == 23);
        if (dashPlace ? c != u'-' : !(c.isDigit() || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')))
            return std::nullopt;
    }
    const QUuid id = QUuid::fromString(text);
    if (id.isNull() && text != u"00000000-0000-0000-0000-000000000000")
        return std::nullopt;
    return id;
}

QJsonObject toJson(const ReviewOutputs &v)
{
    return {{u"mermaidFlowchart"_s, v.mermaidFlowchart}, {u"contractOverview"_s, v.contractOverview},
            {u"foundationAudit"_s, v.foundationAudit},   {u"businessAudit"_s, v.businessAudit},
            {u"legalAudit"_s, v.legalAudit},             {u"detailedFindings"_s, v.detailedFindings},
            {u"auditSummary"_s, v.auditSummary}};
}

QJsonObject toJson(const ConversationMessage &v)
{
    return {{u"id"_s, uuidString(v.id)},
            {u"role"_s, v.role},
            {u"content"_s, v.content},
            {u"thinkingContent"_s, v.thinkingContent},
            {u"timestamp"_s, v.timestamp.secondsSinceReferenceDate}};
}

QJsonObject toJson(const ConversationSession &v)
{
    QJsonArray messages;
    for (const ConversationMessage &m : v.messages)
        messages.append(toJson(m));
    return {{u"id"_s, uuidString(v.id)},
            {u"title"_s, v.title},
            {u"messages"_s, messages},
            {u"createdAt"_s, v.createdAt.secondsSinceReferenceDate},
            {u"updatedAt"_s, v.updatedAt.secondsSinceReferenceDate}};
}

QJsonObject toJson(const ConversationCollection &v)
{
    QJsonArray sessions;
    for (const ConversationSession &s : v.sessions)
        sessions.append(toJson(s));
    return {{u"sessions"_s, sessions}};
}

QJsonObject toJson(const ReviewResult &v)
{
    return {{u"id"_s, uuidString(v.id)},
            {u"documentName"_s, v.documentName},
            {u"documentKind"_s, DocumentKinds::rawValue(v.documentKind)},
            {u"characterCount"_s, v.characterCount},
            {u"estimatedTokenCount"_s, v.estimatedTokenCount},
            {u"reviewedAt"_s, v.reviewedAt.secondsSinceReferenceDate},
            {u"outputs"_s, toJson(v.outputs)},
            {u"conversations"_s, toJson(v.conversations)}};
}

QJsonObject toJson(const HistoryRecord &v)
{
    QJsonObject o{{u"id"_s, uuidString(v.id)},
                  {u"title"_s, v.title},
                  {u"status"_s, HistoryRecord::statusRawValue(v.status)},
                  {u"createdAt"_s, v.createdAt.secondsSinceReferenceDate},
                  {u"updatedAt"_s, v.updatedAt.secondsSinceReferenceDate}};
    if (v.reviewResult)
        o.insert(u"reviewResult"_s, toJson(*v.reviewResult));
    if (v.contractText)
        o.insert(u"contractText"_s, *v.contractText);
    return o;
}

QJsonObject toJson(const RequirementTemplate &v)
{
    QJsonObject o{{u"id"_s, uuidString(v.id)}, {u"name"_s, v.name}, {u"content"_s, v.content}};
    if (v.description)
        o.insert(u"description"_s, *v.description);
    return o;
}

std::optional<ReviewOutputs> reviewOutputsFromJson(const QJsonValue &json)
{
    Reader r(json);
    ReviewOutputs v;
    v.mermaidFlowchart = r.string(u"mermaidFlowchart"_s);
    v.contractOverview = r.string(u"contractOverview"_s);
    v.foundationAudit = r.string(u"foundationAudit"_s);
    v.businessAudit = r.string(u"businessAudit"_s);
    v.legalAudit = r.string(u"legalAudit"_s);
    v.detailedFindings = r.string(u"detailedFindings"_s);
    v.auditSummary = r.string(u"auditSummary"_s);
    return r.ok() ? std::optional(v) : std::nullopt;
}

std::optional<ConversationMessage> conversationMessageFromJson(const QJsonValue &json)
{
    Reader r(json);
    ConversationMessage v;
    v.id = r.uuid(u"id"_s);
    v.role = r.string(u"role"_s);
    v.content = r.string(u"content"_s);
    v.thinkingContent = r.string(u"thinkingContent"_s);
    v.timestamp = r.timestamp(u"timestamp"_s);
    return r.ok() ? std::optional(v) : std::nullopt;
}

std::optional<ConversationSession> conversationSessionFromJson(const QJsonValue &json)
{
    Reader r(json);
    ConversationSession v;
    v.id = r.uuid(u"id"_s);
    v.title = r.string(u"title"_s);
    v.messages = r.require(listFromJson<ConversationMessage>(r.array(u"messages"_s), conversationMessageFromJson));
    v.createdAt = r.timestamp(u"createdAt"_s);
    v.updatedAt = r.timestamp(u"updatedAt"_s);
    return r.ok() ? std::optional(v) : std::nullopt;
}

std::optional<ConversationCollection> conversationCollectionFromJson(const QJsonValue &json)
{
    Reader r(json);
    ConversationCollection v;
    v.sessions = r.require(listFromJson<ConversationSession>(r.array(u"sessions"_s), conversationSessionFromJson));
    return r.ok() ? std::optional(v) : std::nullopt;
}

std::optional<ReviewResult> reviewResultFromJson(const QJsonValue &json)
{
    Reader r(json);
    ReviewResult v;
    v.id = r.uuid(u"id"_s);
    v.documentName = r.string(u"documentName"_s);
    v.documentKind = r.require(DocumentKinds::fromRawValue(r.string(u"documentKind"_s)));
    v.characterCount = r.integer(u"characterCount"_s);
    v.estimatedTokenCount = r.integer(u"estimatedTokenCount"_s);
    v.reviewedAt = r.timestamp(u"reviewedAt"_s);
    v.outputs = r.require(reviewOutputsFromJson(r.member(u"outputs"_s)));
    v.conversations = r.require(conversationCollectionFromJson(r.member(u"conversations"_s)));
    return r.ok() ? std::optional(v) : std::nullopt;
}

std::optional<HistoryRecord> historyRecordFromJson(const QJsonValue &json)
{
    Reader r(json);
    HistoryRecord v;
    v.id = r.uuid(u"id"_s);
    v.title = r.string(u"title"_s);
    v.status = r.require(HistoryRecord::statusFromRawValue(r.string(u"status"_s)));
    const QJsonValue result = r.member(u"reviewResult"_s);
    if (!result.isUndefined() && !result.isNull())
        v.reviewResult = r.require(reviewResultFromJson(result));
    v.contractText = r.optionalString(u"contractText"_s);
    v.createdAt = r.timestamp(u"createdAt"_s);
    v.updatedAt = r.timestamp(u"updatedAt"_s);
    return r.ok() ? std::optional(v) : std::nullopt;
}

std::optional<RequirementTemplate> requirementTemplateFromJson(const QJsonValue &json)
{
    Reader r(json);
    RequirementTemplate v;
    v.id = r.uuid(u"id"_s);
    v.name = r.string(u"name"_s);
    v.content = r.string(u"content"_s);
    v.description = r.optionalString(u"description"_s);
    return r.ok() ? std::optional(v) : std::nullopt;
}

namespace {

// Writes history.json straight from the records, byte for byte what QJsonDocument's indented
// writer makes of toJson() (members in sorted order, 4-space indentation, "/" unescaped), at a
// fraction of its time and memory: a history of hundreds of reviews is tens of megabytes, and
// building QJsonObjects first doubles both.
class HistoryWriter
{
public:
    explicit HistoryWriter(qsizetype expectedSize) { m_out.reserve(expectedSize); }

    QByteArray take() { return std::move(m_out); }

    void records(const QList<HistoryRecord> &records)
    {
        array(records, [this](const HistoryRecord &r) { record(r); });
        m_out += '\n';
    }

private:
    void record(const HistoryRecord &r)
    {
        beginObject();
        if (r.contractText)
            member("contractText", [&] { string(*r.contractText); });
        member("createdAt", [&] { number(r.createdAt.secondsSinceReferenceDate); });
        member("id", [&] { string(uuidString(r.id)); });
        if (r.reviewResult)
            member("reviewResult", [&] { result(*r.reviewResult); });
        member("status", [&] { string(HistoryRecord::statusRawValue(r.status)); });
        member("title", [&] { string(r.title); });
        member("updatedAt", [&] { number(r.updatedAt.secondsSinceReferenceDate); });
        endObject();
    }

    void result(const ReviewResult &r)
    {
        beginObject();
        member("characterCount", [&] { integer(r.characterCount); });
        member("conversations", [&] {
            beginObject();
            member("sessions", [&] { array(r.conversations.sessions, [this](const ConversationSession &s) { session(s); }); });
            endObject();
        });
        member("documentKind", [&] { string(DocumentKinds::rawValue(r.documentKind)); });
        member("documentName", [&] { string(r.documentName); });
        member("estimatedTokenCount", [&] { integer(r.estimatedTokenCount); });
        member("id", [&] { string(uuidString(r.id)); });
        member("outputs", [&] {
            const ReviewOutputs &o = r.outputs;
            beginObject();
            member("auditSummary", [&] { string(o.auditSummary); });
            member("businessAudit", [&] { string(o.businessAudit); });
            member("contractOverview", [&] { string(o.contractOverview); });
            member("detailedFindings", [&] { string(o.detailedFindings); });
            member("foundationAudit", [&] { string(o.foundationAudit); });
            member("legalAudit", [&] { string(o.legalAudit); });
            member("mermaidFlowchart", [&] { string(o.mermaidFlowchart); });
            endObject();
        });
        member("reviewedAt", [&] { number(r.reviewedAt.secondsSinceReferenceDate); });
        endObject();
    }

    void session(const ConversationSession &s)
    {
        beginObject();
        member("createdAt", [&] { number(s.createdAt.secondsSinceReferenceDate); });
        member("id", [&] { string(uuidString(s.id)); });
        member("messages", [&] { array(s.messages, [this](const ConversationMessage &m) { message(m); }); });
        member("title", [&] { string(s.title); });
        member("updatedAt", [&] { number(s.updatedAt.secondsSinceReferenceDate); });
        endObject();
    }

    void message(const ConversationMessage &m)
    {
        beginObject();
        member("content", [&] { string(m.content); });
        member("id", [&] { string(uuidString(m.id)); });
        member("role", [&] { string(m.role); });
        member("thinkingContent", [&] { string(m.thinkingContent); });
        member("timestamp", [&] { number(m.timestamp.secondsSinceReferenceDate); });
        endObject();
    }

    template <typename T, typename WriteElement>
    void array(const QList<T> &elements, WriteElement writeElement)
    {
        m_out += "[\n";
        ++m_level;
        for (qsizetype i = 0; i < elements.size(); ++i) {
            indent();
            writeElement(elements[i]);
            m_out += i + 1 < elements.size() ? ",\n" : "\n";
        }
        --m_level;
        indent();
        m_out += ']';
    }

    void beginObject()
    {
        m_out += "{\n";
        ++m_level;
        m_firstMember = true;
    }

    void endObject()
    {
        m_out += '\n';
        --m_level;
        indent();
        m_out += '}';
        m_firstMember = false;
    }

    template <typename WriteValue>
    void member(const char *name, WriteValue writeValue)
    {
        if (!m_firstMember)
            m_out += ",\n";
        indent();
        m_out += '"';
        m_out += name;
        m_out += "\": ";
        writeValue();
        m_firstMember = false;
    }

    void indent() { m_out.append(4 * m_level, ' '); }

    void integer(qint64 value) { m_out += QByteArray::number(value); }

    void number(double value)
    {
        if (std::isfinite(value))
            m_out += QByteArray::number(value, 'g', QLocale::FloatingPointShortest);
        else
            m_out += "null";
    }

    // UTF-8 with the escapes of Qt's writer: quote, backslash, control characters (short forms
    // where JSON has them, else a backslash-u escape) and, also escaped that way, a UTF-16
    // surrogate without its partner.
    void string(const QString &text)
    {
        m_out += '"';
        const auto *const begin = reinterpret_cast<const char16_t *>(text.constData());
        const char16_t *const end = begin + text.size();
        const char16_t *plain = begin; // start of the run that needs no escaping
        for (const char16_t *p = begin; p != end; ++p) {
            const char16_t c = *p;
            if (c >= 0x20 && c != u'"' && c != u'\\' && !QChar::isSurrogate(c))
                continue;
            if (QChar::isHighSurrogate(c) && p + 1 != end && QChar::isLowSurrogate(p[1])) {
                ++p;
                continue;
            }
            appendUtf8(plain, p);
            escape(c);
            plain = p + 1;
        }
        appendUtf8(plain, end);
        m_out += '"';
    }

    void appendUtf8(const char16_t *from, const char16_t *to)
    {
        if (from != to)
            m_out += QStringView(from, to).toUtf8();
    }

    void escape(char16_t c)
    {
        static constexpr char hex[] = "0123456789abcdef";
        m_out += '\\';
        switch (c) {
        case u'"': m_out += '"'; return;
        case u'\\': m_out += '\\'; return;
        case u'\b': m_out += 'b'; return;
        case u'\f': m_out += 'f'; return;
        case u'\n': m_out += 'n'; return;
        case u'\r': m_out += 'r'; return;
        case u'\t': m_out += 't'; return;
        default: {
            const char digits[] = {'u', hex[(c >> 12) & 0xf], hex[(c >> 8) & 0xf], hex[(c >> 4) & 0xf], hex[c & 0xf]};
            m_out.append(digits, sizeof digits);
        }
        }
    }

    QByteArray m_out;
    int m_level = 0;
    bool m_firstMember = false;
};

} // namespace

QByteArray encodeHistory(const QList<HistoryRecord> &records)
{
    // About the size of the texts in UTF-8 plus the structure: one allocation in the common case.
    qsizetype expected = 64;
    for (const HistoryRecord &r : records) {
        expected += 512 + r.title.size() * 3 + (r.contractText ? r.contractText->size() * 3 : 0);
        if (const std::optional<ReviewResult> &result = r.reviewResult) {
            const ReviewOutputs &o = result->outputs;
            expected += 1024 + 3 * (o.mermaidFlowchart.size() + o.contractOverview.size() + o.foundationAudit.size() +
                                    o.businessAudit.size() + o.legalAudit.size() + o.detailedFindings.size() +
                                    o.auditSummary.size());
            for (const ConversationSession &s : result->conversations.sessions)
                for (const ConversationMessage &m : s.messages)
                    expected += 384 + 3 * (m.content.size() + m.thinkingContent.size());
        }
    }
    HistoryWriter writer(expected);
    writer.records(records);
    return writer.take();
}

std::optional<QList<HistoryRecord>> decodeHistory(const QByteArray &data)
{
    const std::optional<QJsonArray> array = parseArray(data);
    if (!array)
        return std::nullopt;
    return listFromJson<HistoryRecord>(*array, historyRecordFromJson);
}

QByteArray encodeTemplates(const QList<RequirementTemplate> &templates)
{
    QJsonArray array;
    for (const RequirementTemplate &t : templates)
        array.append(toJson(t));
    QByteArray compact = QJsonDocument(array).toJson(QJsonDocument::Compact);
    // A "/" can only occur inside a string here (the structure has none), so escaping every
    // one keeps the document valid and matches what earlier versions wrote.
    compact.replace('/', "\\/");
    return compact;
}

std::optional<QList<RequirementTemplate>> decodeTemplates(const QByteArray &data)
{
    const std::optional<QJsonArray> array = parseArray(data);
    if (!array)
        return std::nullopt;
    return listFromJson<RequirementTemplate>(*array, requirementTemplateFromJson);
}

} // namespace RecordJson
