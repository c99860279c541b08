#include "engine/ChatCompletionPayload.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

QJsonObject payloadObject(const ChatCompletionPayload &payload)
{
    QJsonArray messages;
    for (const auto &message : payload.messages)
        messages.append(QJsonObject{{u"role"_s, message.role}, {u"content"_s, message.content}});
    return QJsonObject{
        {u"model"_s, payload.model},
        {u"messages"_s, messages},
        {u"temperature"_s, payload.temperature},
    };
}

std::optional<QJsonObject> parseObject(const QByteArray &body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

} // namespace

// Qt's JSON writer never escapes "/", which is what the service expects of our bodies.
QByteArray ChatCompletionPayload::toJson() const
{
    return QJsonDocument(payloadObject(*this)).toJson(QJsonDocument::Compact);
}

QByteArray ChatCompletionPayload::toStreamingJson() const
{
    QJsonObject object = payloadObject(*this);
    object.insert(u"stream"_s, true);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

namespace ChatCompletionWire {

QString reviewSystemPrompt(AppLanguage language)
{
    if (language == AppLanguage::english)
        return u"You are a senior lawyer responsible for reviewing contract terms and identifying potential risks. "
               u"Include core risks, suggested amendments, and overall conclusions in your output. Keep it concise "
               u"and output in English."_s;
    // The ASCII commas are part of the prompt as the service has always received it.
    return u"你是一名资深律师,负责审核合同条款并识别潜在风险。请在输出中包含核心风险、建议修改点和总体结论,适度精炼,输出中文。"_s;
}

std::optional<QString> decodeFirstChoiceContent(const QByteArray &body)
{
    const auto object = parseObject(body);
    if (!object)
        return std::nullopt;
    const QJsonValue choicesValue = object->value(u"choices"_s);
    if (!choicesValue.isArray())
        return std::nullopt;
    const QJsonArray choices = choicesValue.toArray();
    // Every choice has to be a well-formed record, as a strict decoder of the whole array would
    // demand; only the first one is used.
    for (const QJsonValue &choice : choices) {
        const QJsonValue content = choice.toObject().value(u"message"_s).toObject().value(u"content"_s);
        if (!choice.isObject() || !content.isString())
            return std::nullopt;
    }
    if (choices.isEmpty())
        return std::nullopt;
    return choices.first().toObject().value(u"message"_s).toObject().value(u"content"_s).toString();
}

std::optional<QString> decodeErrorMessage(const QByteArray &body)
{
    const auto object = parseObject(body);
    if (!object)
        return std::nullopt;
    const QJsonValue message = object->value(u"error"_s).toObject().value(u"message"_s);
    if (!message.isString())
        return std::nullopt;
    return message.toString();
}

} // namespace ChatCompletionWire
