#pragma once

#include <QString>
#include <QStringView>

// The markdown page: marked renders the text, DOMPurify cleans the result in a document of its own,
// the page balances the column widths of the cleaned tables and moves the cleaned nodes in, and it
// reports its content height to the view.
namespace MarkdownPage {

// The complete page for a markdown text. The text travels base64-encoded, so no character of it
// can end the script or change the page. The libraries are loaded from the page scheme when
// scriptDirectory holds them, else from the CDN.
QString html(const QString &markdown, const QString &scriptDirectory);

// Evaluated in a page built by html() or restoredHtml(): the cleaned HTML it put into its content
// element, as a string (null before the page has rendered).
inline constexpr QStringView shownContentScript = u"typeof shownContent === 'string' ? shownContent : null";

// Evaluated in a page built by html(): shows another text in the same document, converted and
// cleaned as the first was; true once it is in place, false in a page that cannot (one built by
// restoredHtml()). The text travels base64-encoded as in html().
QString updateScript(const QString &markdown);

// The same document built from that HTML, for a page the engine discarded: the HTML goes into the
// content element exactly as the page first put it there, so neither library is loaded and
// nothing is converted or cleaned again. It travels base64-encoded like the text.
QString restoredHtml(const QString &shownContent);

} // namespace MarkdownPage
