#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// The chat-completions endpoint of a configured base URL: white space trimmed, parsed strictly,
// one trailing "/" of the path removed and "/chat/completions" appended; scheme, host, port, query
// and fragment kept. A base URL without a scheme or a host ("api.example.com" typed without
// "https://") could never be requested, so it gives no endpoint either. Plain http stays allowed
// for local model servers.
std::optional<QUrl> makeCompletionsURL(const QString &baseURL);

// The model listing of the same service ("GET <base>/models", as OpenAI-compatible servers offer
// it), made the same way.
std::optional<QUrl> makeModelsURL(const QString &baseURL);
