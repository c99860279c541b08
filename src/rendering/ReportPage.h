#pragma once

#include "reporting/ReportContent.h"

#include <QString>
#include <QStringView>

// The page an exported report is made from: the title block, then every section drawn as the
// results screen draws it (markdown through the same conversion and cleaning as a result page,
// the flowchart by mermaid), in the light scheme, with print rules (table headers repeated,
// no heading left alone at a page's foot, a tall diagram scaled to one page). The content travels
// base64-encoded as JSON, so nothing in it can become markup or code. The model's risk emoji
// (🔴 高) become dots the page draws itself in the colours of ReportColours, and the tables take
// the widths their content asks for. Every other colour of the page (text, headings, tables,
// rules, links) is ReportColours' palette too, given to the page as CSS custom properties.
//
// Once built, the page sets window.reportStatus to 'ready' (diagram drawn, fonts loaded);
// startBlocksScript then fills window.reportBlocksJson with the page as ReportDocument JSON (the
// diagram painted at twice its size as a PNG).
namespace ReportPage {
QString html(const ReportContent &content, const QString &scriptDirectory);

inline constexpr QStringView statusScript = u"window.reportStatus || null";
inline constexpr QStringView startBlocksScript = u"startBlocks(); true";
inline constexpr QStringView blocksScript = u"window.reportBlocksJson";
} // namespace ReportPage
