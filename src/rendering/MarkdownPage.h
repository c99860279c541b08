#pragma once

#include <QString>

#include <optional>

// The markdown page: marked renders the text, DOMPurify cleans the result, a table renderer of its
// own balances column widths, and the page reports its content height to the view.
namespace MarkdownPage {

// Base64 of the library file "<directory>/<named>.js" ("marked.min" or "dompurify.min"), or
// nothing when the file is missing, unreadable, 256 bytes or smaller, or a placeholder.
std::optional<QString> bundledScriptBase64(const QString &named, const QString &directory);

// The complete page for a markdown text. The text travels base64-encoded, so no character of it
// can end the script or change the page.
QString html(const QString &markdown, const QString &scriptDirectory);

} // namespace MarkdownPage
