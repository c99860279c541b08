#pragma once

#include <QByteArray>
#include <QString>

// word/styles.xml of every document written here. The default font pairs a common Latin font
// with a CJK one for East Asian text, and the language marks Chinese text as Chinese whatever
// the document's own language, so that Word and LibreOffice pick the right glyphs and line
// breaking for mixed text. The headings are Word's built-in ones (the names "heading 1" …
// "heading 6" with outline levels), so the navigation pane and LibreOffice's navigator list
// them. Every colour (text, headings, links, quotes, code, the table grid) is the report
// palette's (ReportColours), the one the PDF's page is drawn with.
namespace DocxStyles {

inline const QString latinFont = QStringLiteral("Arial");
inline const QString eastAsianFont = QStringLiteral("Noto Sans CJK SC");
inline const QString monospaceFont = QStringLiteral("Courier New");

// Style ids the body writers refer to.
inline const QString headingPrefix = QStringLiteral("Heading"); // + 1..6
inline const QString quote = QStringLiteral("Quote");
inline const QString sourceCode = QStringLiteral("SourceCode");
inline const QString inlineCode = QStringLiteral("VerbatimChar");
inline const QString hyperlink = QStringLiteral("Hyperlink");
inline const QString listParagraph = QStringLiteral("ListParagraph");
inline const QString tableGrid = QStringLiteral("TableGrid");
inline const QString tableText = QStringLiteral("TableText");
inline const QString commentText = QStringLiteral("CommentText");
inline const QString commentReference = QStringLiteral("CommentReference");

// lang: the document's language ("zh-CN", "en-US"), the language of text that is not East Asian.
QByteArray part(const QString &lang);

} // namespace DocxStyles
