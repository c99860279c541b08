#pragma once

#include <QString>

// The markdown page: marked renders the text, DOMPurify cleans the result, a table renderer of its
// own balances column widths, and the page reports its content height to the view.
namespace MarkdownPage {

// The complete page for a markdown text. The text travels base64-encoded, so no character of it
// can end the script or change the page. The libraries are loaded from the page scheme when
// scriptDirectory holds them, else from the CDN.
QString html(const QString &markdown, const QString &scriptDirectory);

} // namespace MarkdownPage
