#include "engine/ServiceErrorMapper.h"

#include "engine/ChatCompletionPayload.h"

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

} // namespace ServiceErrorMapper
