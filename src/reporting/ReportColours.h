#pragma once

#include <QStringView>

// The coloured dots the reports draw for the model's risk marks ("🔴 高", "🟡 Medium"), in place
// of the emoji: without a colour emoji font, which many machines lack, those print as empty
// boxes in the PDF and show as boxes in Word. The dots are drawn by the reports themselves (a
// round box in the page, a small picture in Word), so no font is involved. This is the one table
// of them: the report page gets it as JSON from ReportPage, the Word writer draws from it, so
// the PDF and the Word report always agree.
namespace ReportColours {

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
