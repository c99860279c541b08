/*
 * Turns service replies into ReviewError values or answer text. An error message decoded from the
 * body by ChatCompletionWire takes precedence; otherwise a fixed text is used, and only the stream
 * errors go through L::text. answerFromSuccessBody throws on a bad body, while the other builders
 * return the error for the caller to throw.
 */
#include "engine/ServiceErrorMapper.h"

#include "core/L.h"
#include "engine/ChatCompletionPayload.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace ServiceErrorMapper {

ReviewError invalidServerResponse()
{
    return ReviewError::serviceError(u"无效的服务器响应。"_s);
}

ReviewError httpStatusError(int statusCode)
{
    return ReviewError::serviceError(u"服务返回错误：HTTP "_s + QString::number(statusCode) + u"。"_s);
}

ReviewError errorForStatus(int statusCode, const QByteArray &body)
{
    // An empty body is not decoded and goes straight to the HTTP status text.
    if (!body.isEmpty()) {
        if (const auto message = ChatCompletionWire::decodeErrorMessage(body))
            return ReviewError::serviceError(*message);
    }
    return httpStatusError(statusCode);
}

QString answerFromSuccessBody(const QByteArray &body)
{
    const auto content = ChatCompletionWire::decodeFirstChoiceContent(body);
    if (!content)
        throw ReviewError::decodingFailed();
    const QString answer = content->trimmed();
    if (answer.isEmpty())
        throw ReviewError::decodingFailed();
    return answer;
}

ReviewError streamedError(const QJsonValue &error)
{
    // An object yields its message member; anything else is taken as the message itself. A
    // whitespace-only message falls back to our text, but a readable one is passed on untrimmed.
    const QJsonValue message = error.isObject() ? error.toObject().value(u"message"_s) : error;
    if (message.isString() && !message.toString().trimmed().isEmpty())
        return ReviewError::serviceError(message.toString());
    return ReviewError::serviceError(
        L::text(u"模型服务在回答过程中返回了错误。"_s, u"The model service reported an error while answering."_s));
}

ReviewError noAnswerInStream(const QByteArray &bodyWithoutEvents)
{
    if (!bodyWithoutEvents.isEmpty()) {
        if (const auto message = ChatCompletionWire::decodeErrorMessage(bodyWithoutEvents))
            return ReviewError::serviceError(*message);
    }
    return ReviewError::serviceError(L::text(u"模型服务没有返回任何回答内容，请检查设置中的服务地址与模型后重试。"_s,
                                             u"The model service returned no answer. Please check the service "
                                             u"address and model in Settings, then try again."_s));
}

std::optional<QStringList> modelsFromListing(const QByteArray &body)
{
    const QJsonDocument json = QJsonDocument::fromJson(body);
    const QJsonArray entries = json.isArray() ? json.array() : json.object().value(u"data"_s).toArray();
    // Neither a top-level array nor an object whose data member is an array means there is no
    // listing at all, which differs from an empty listing.
    if (!json.isArray() && !json.object().value(u"data"_s).isArray())
        return std::nullopt;
    QStringList names;
    for (const QJsonValue &entry : entries) {
        // An entry that is neither a string nor an object gives an empty name and is skipped.
        const QString name = entry.isString() ? entry.toString() : entry.toObject().value(u"id"_s).toString();
        if (!name.trimmed().isEmpty())
            names.append(name.trimmed());
    }
    names.sort(Qt::CaseInsensitive);
    // Only exact matches after trimming are removed, so names that differ only in case both stay,
    // side by side after the case-blind sort.
    names.removeDuplicates();
    return names;
}

} // namespace ServiceErrorMapper
