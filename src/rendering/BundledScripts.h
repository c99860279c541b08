#pragma once

#include <QString>

#include <optional>

// The page libraries ship as files in the "Resources/Web" folder beside the executable. A page
// inlines a library only when its file looks real; otherwise it falls back to the public CDN.
namespace BundledScripts {

// The folder the build copies the libraries into: <executable folder>/Resources/Web.
QString defaultDirectory();

// Base64 (standard alphabet, padded, one line) of "<directory>/<baseName>.js", or nothing when the
// file is missing, unreadable, no larger than minimumSize bytes, or a UTF-8 text holding the
// placeholder marker (a placeholder stands for an absent library).
std::optional<QString> base64OfScript(const QString &directory, const QString &baseName, qint64 minimumSize,
                                      const QString &placeholderMarker);

// The public CDN every fallback script tag points at; also what the page network filter lets through.
inline constexpr char16_t cdnBaseURL[] = u"https://cdn.jsdelivr.net";

} // namespace BundledScripts
