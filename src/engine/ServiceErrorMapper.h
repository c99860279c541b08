#pragma once

#include "core/ReviewError.h"

#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>

// How the service's answers become errors or answer text. The two fixed service texts exist in
// Chinese only and are shown as they are whatever the interface language.
namespace ServiceErrorMapper {

// "无效的服务器响应。": what came back was not an HTTP response.
ReviewError invalidServerResponse();

// "服务返回错误：HTTP <code>。"
ReviewError httpStatusError(int statusCode);

// A status outside 200–299 on a one-shot request: the service's own error.message verbatim when
// the body is an error envelope, the fixed HTTP text otherwise.
ReviewError errorForStatus(int statusCode, const QByteArray &body);

// A 2xx body: the first choice's content trimmed of white space and line breaks. Throws
// ReviewError::decodingFailed() when the body is unreadable, has no choices or the content is
// missing, null or blank.
QString answerFromSuccessBody(const QByteArray &body);

// The model names of a model listing ({"data": [{"id": "…"}, …]}, as OpenAI-compatible servers
// give it; a bare array of such objects or of names is taken too), sorted, each once; nothing when
// the body holds no listing.
std::optional<QStringList> modelsFromListing(const QByteArray &body);

// An event of a streamed answer that carries an "error" member instead of a delta, as
// OpenAI-compatible gateways send when the model fails mid-answer: the service's own
// error.message (or the member itself when it is a plain string) verbatim; a member without a
// readable message gets a text of ours in the interface language.
ReviewError streamedError(const QJsonValue &error);

// A streamed answer that ended without a single piece of answer text (reasoning alone does not
// count): a 200 answer that was an HTML page or a plain JSON body, or a model that said nothing.
// When the body carried no event at all and is an error envelope (a gateway answering 200 with
// {"error": {"message": ...}}), the service's own message; otherwise a text of ours.
ReviewError noAnswerInStream(const QByteArray &bodyWithoutEvents);

// How much of a body without events is kept to look for an error envelope in.
inline constexpr qsizetype maxEnvelopeBytes = 64 * 1024;

inline bool isSuccessStatus(int statusCode)
{
    return statusCode >= 200 && statusCode <= 299;
}

} // namespace ServiceErrorMapper
