#pragma once

#include <QStringView>

#include <iterator>

// The reports' colours, one table for both formats: the PDF is printed from the report page, which
// ReportPage hands these colours, and the Word report is written in styles (DocxStyles) and dots
// (DocxRiskDots) drawn from them, so that the two formats of one report look alike.
namespace ReportColours {

// The colours of the reports' text, headings, tables, quotes, code and rules (RRGGBB): printed
// colours on white, whatever the desktop's scheme. The report page gets them as CSS custom
// properties (--report-<name>, written by ReportPage from paletteNames), DocxStyles writes them
// into the Word styles.
struct Palette {
    QStringView page;    // the paper, and the ground the diagram's picture is painted on
    QStringView text;    // body text
    QStringView heading; // the title and every heading
    QStringView muted;   // the lines under the title, quoted text
    QStringView link;
    QStringView rule;            // a horizontal rule, the line under a section's heading
    QStringView tableBorder;     // every line of a table's grid
    QStringView tableHeaderFill; // behind a table's header row
    QStringView tableStripe;     // behind every other body row (the PDF's tables)
    QStringView quoteBar;        // the bar left of a quotation
    QStringView codeFill;        // behind code, inline and in blocks
};

inline constexpr Palette palette{
    .page = u"FFFFFF",
    .text = u"1C1C1E",
    .heading = u"1F3864",
    .muted = u"48484A",
    .link = u"0563C1",
    .rule = u"A6A6A6",
    .tableBorder = u"808080",
    .tableHeaderFill = u"E7ECF3",
    .tableStripe = u"F7F7F7",
    .quoteBar = u"BFBFBF",
    .codeFill = u"F2F2F2",
};

// Each colour of the palette with the name the report page's style sheet knows it by.
struct PaletteName {
    QStringView name;
    QStringView Palette::*colour;
};

inline constexpr PaletteName paletteNames[] = {
    {u"page", &Palette::page},
    {u"text", &Palette::text},
    {u"heading", &Palette::heading},
    {u"muted", &Palette::muted},
    {u"link", &Palette::link},
    {u"rule", &Palette::rule},
    {u"table-border", &Palette::tableBorder},
    {u"table-header-fill", &Palette::tableHeaderFill},
    {u"table-stripe", &Palette::tableStripe},
    {u"quote-bar", &Palette::quoteBar},
    {u"code-fill", &Palette::codeFill},
};
static_assert(std::size(paletteNames) * sizeof(QStringView) == sizeof(Palette),
              "every colour of the palette needs its name for the report page");

// The coloured dots the reports draw for the model's risk marks ("🔴 高", "🟡 Medium"), in place
// of the emoji: without a colour emoji font, which many machines lack, those print as empty
// boxes in the PDF and show as boxes in Word. The dots are drawn by the reports themselves (a
// round box in the page, a small picture in Word), so no font is involved. The report page gets
// them as JSON from ReportPage.
struct Mark {
    QStringView key;  // how the page's blocks name the mark
    QStringView fill; // RRGGBB
    QStringView edge; // RRGGBB: a thin ring, so that a pale dot still shows on white
    QStringView name; // the description of the dot's picture in Word
};

// High red, medium amber, low blue (green when the model marks it so), unrated grey.
inline constexpr Mark marks[] = {
    {u"red", u"E0443E", u"A8322E", u"Red"},     {u"orange", u"F08A24", u"B86518", u"Orange"},
    {u"amber", u"F2B705", u"B38700", u"Amber"}, {u"green", u"2FA84F", u"23803C", u"Green"},
    {u"blue", u"2F7BE0", u"1F5BAD", u"Blue"},   {u"purple", u"8A5CD6", u"6643A6", u"Purple"},
    {u"brown", u"9A6A3A", u"71502A", u"Brown"}, {u"black", u"2C2C2E", u"000000", u"Black"},
    {u"white", u"FFFFFF", u"8E8E93", u"White"}, {u"grey", u"AEAEB2", u"8E8E93", u"Grey"},
};

// The emoji that stand for a mark: coloured circles and squares, diamonds, the warning sign and
// the check and cross marks. A variation selector after one (U+FE0F) goes with it.
struct Emoji {
    char32_t codePoint;
    QStringView key;
};

inline constexpr Emoji emoji[] = {
    {U'\U0001F534', u"red"},    {U'\U0001F7E5', u"red"},    {U'\u274C', u"red"},        {U'\U0001F7E0', u"orange"},
    {U'\U0001F7E7', u"orange"}, {U'\U0001F536', u"orange"}, {U'\U0001F538', u"orange"}, {U'\U0001F7E1', u"amber"},
    {U'\U0001F7E8', u"amber"},  {U'\u26A0', u"amber"},      {U'\U0001F7E2', u"green"},  {U'\U0001F7E9', u"green"},
    {U'\u2705', u"green"},      {U'\U0001F535', u"blue"},   {U'\U0001F7E6', u"blue"},   {U'\U0001F537', u"blue"},
    {U'\U0001F539', u"blue"},   {U'\U0001F7E3', u"purple"}, {U'\U0001F7EA', u"purple"}, {U'\U0001F7E4', u"brown"},
    {U'\U0001F7EB', u"brown"},  {U'\u26AB', u"black"},      {U'\u2B1B', u"black"},      {U'\u26AA', u"white"},
    {U'\u2B1C', u"white"},
};

// A level column's cells without an emoji (the findings table writes just "高" or "High") get
// the dot of their level word; the earliest word in the cell decides, so "中（原为高）" is
// medium. Latin words match whole and in any case.
struct LevelWord {
    QStringView word;
    QStringView key;
};

inline constexpr LevelWord levelWords[] = {
    {u"高", u"red"},         {u"严重", u"red"},     {u"重大", u"red"},  {u"high", u"red"},   {u"critical", u"red"},
    {u"severe", u"red"},     {u"major", u"red"},    {u"中", u"amber"},  {u"一般", u"amber"}, {u"medium", u"amber"},
    {u"moderate", u"amber"}, {u"低", u"blue"},      {u"轻微", u"blue"}, {u"low", u"blue"},   {u"minor", u"blue"},
    {u"未定级", u"grey"},    {u"unrated", u"grey"},
};

// A header cell holding one of these (in any case) heads a level column.
inline constexpr QStringView levelHeaderWords[] = {u"等级", u"级别", u"程度", u"level", u"severity", u"priority"};

// The mark of that key; nothing for a key not in the table.
inline const Mark *mark(QStringView key)
{
    for (const Mark &m : marks) {
        if (m.key == key)
            return &m;
    }
    return nullptr;
}

} // namespace ReportColours
