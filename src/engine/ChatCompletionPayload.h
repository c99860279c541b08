#pragma once

#include "core/AppLanguage.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The wire records of the chat-completions protocol and their JSON forms.
struct ChatCompletionPayload {
    struct Message {
        QString role;
        QString content;

        friend bool operator==(const Message &, const Message &) = default;
    };

    QString model;
    QList<Message> messages;
    double temperature = 0.0;

    // {"model", "messages", "temperature"} and nothing else; "/" is written unescaped.
    QByteArray toJson() const;
    // The same object with "stream": true added, for the streamed chat.
    QByteArray toStreamingJson() const;
};

namespace ChatCompletionWire {

// The review system prompt of the given language, sent before every review prompt.
QString reviewSystemPrompt(AppLanguage language);

// choices[0].message.content of a success body. Nothing when the body is not a response record:
// not an object, no "choices" array, any choice without a string "message.content". An empty
// "choices" array also gives nothing. The content is returned as sent (not trimmed).
std::optional<QString> decodeFirstChoiceContent(const QByteArray &body);

// error.message of an error body ({"error": {"message": "..."}}), or nothing.
std::optional<QString> decodeErrorMessage(const QByteArray &body);

} // namespace ChatCompletionWire
