#pragma once

#include <QString>

// Checks of a custom base URL that the settings sheet shows next to the field, before a
// connection test would end in a bare HTTP error or the key would travel unprotected.
namespace ProviderAdvice {

// The path every request appends to the base URL.
inline const QString endpointPath = QStringLiteral("/chat/completions");

// The base URL was pasted with the endpoint path (".../v1/chat/completions", with or without a
// trailing "/"), which the service would answer with "not found".
bool hasEndpointPath(const QString &baseURL);

// The base URL without that path (and without surrounding blanks); unchanged when it has none.
QString withoutEndpointPath(const QString &baseURL);

// Plain http to a host other than this computer: the key and the contract would cross the network
// unencrypted. Local model servers on 127.0.0.1, ::1 or "localhost" are fine.
bool sendsInTheClear(const QString &baseURL);

} // namespace ProviderAdvice
