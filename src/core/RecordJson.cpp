#include "core/RecordJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace RecordJson {

namespace {

// Strict member readers: each returns nothing for a missing member, a null or a wrong type.
class Reader
{
public:
    explicit Reader(const QJsonValue &value)
        : m_ok(value.isObject())
        , m_object(value.toObject())
    {}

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

    template <typename T> T require(const std::optional<T> &value)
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

template <typename T, typename Decode> std::optional<QList<T>> listFromJson(const QJsonArray &array, Decode decode)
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
    return {{u"mermaidFlowchart"_s, v.mermaidFlowchart},
            {u"contractOverview"_s, v.contractOverview},
            {u"foundationAudit"_s, v.foundationAudit},
            {u"businessAudit"_s, v.businessAudit},
            {u"legalAudit"_s, v.legalAudit},
            {u"detailedFindings"_s, v.detailedFindings},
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
