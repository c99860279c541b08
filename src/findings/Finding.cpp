/*
 * Reads a table cell's free text as a risk level or a rule status. For a level, the cell's code
 * points are checked against a fixed set of emoji first, and only when none is present do word
 * patterns decide. For a status, three patterns are tried in a fixed order. The compiled
 * expressions are thread_local, so each thread builds its own on its first call.
 */
#include "findings/Finding.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

// Expressions are per thread: QRegularExpression is only reentrant, and findings are read and
// located on worker threads as well as the UI thread.

namespace RiskLevels {

RiskLevel fromCell(const QString &cell)
{
    // The prompts ask for red, yellow and blue; models also use orange and green.
    struct Emoji {
        char32_t codePoint;
        RiskLevel level;
    };
    static constexpr Emoji emoji[] = {{U'\U0001F534', RiskLevel::high},
                                      {U'\U0001F7E0', RiskLevel::medium},
                                      {U'\U0001F7E1', RiskLevel::medium},
                                      {U'\U0001F535', RiskLevel::low},
                                      {U'\U0001F7E2', RiskLevel::low}};
    // The emoji lie outside the basic plane and are surrogate pairs in a QString, so the cell is
    // compared as whole code points.
    const QList<uint> codePoints = cell.toUcs4();
    // The outer loop runs over the cell, so the emoji that comes first in the text wins, not the
    // first in the table.
    for (uint codePoint : codePoints) {
        for (const Emoji &e : emoji) {
            if (codePoint == e.codePoint)
                return e.level;
        }
    }

    // Without an emoji the first level word decides, so that "中（原为高）" reads as medium.
    struct Word {
        QRegularExpression pattern;
        RiskLevel level;
    };
    // The Chinese alternatives carry no word boundaries, so they match inside longer words; the
    // English ones need \b on both sides.
    thread_local const Word words[] = {
        {QRegularExpression(u"高|严重|重大"_s), RiskLevel::high},
        {QRegularExpression(u"中|一般"_s), RiskLevel::medium},
        {QRegularExpression(u"低|轻微"_s), RiskLevel::low},
        {QRegularExpression(u"\\b(high|critical|severe|major)\\b"_s, QRegularExpression::CaseInsensitiveOption),
         RiskLevel::high},
        {QRegularExpression(u"\\b(medium|moderate|med|mid)\\b"_s, QRegularExpression::CaseInsensitiveOption),
         RiskLevel::medium},
        {QRegularExpression(u"\\b(low|minor)\\b"_s, QRegularExpression::CaseInsensitiveOption), RiskLevel::low},
    };
    RiskLevel found = RiskLevel::unknown;
    // Starting at the cell's length lets any match win; the strict < keeps the earlier table entry
    // when two words start at the same place. In "中（原为高）" the medium word starts at 0 and the high
    // word at 4, so medium wins.
    qsizetype foundAt = cell.size();
    for (const Word &word : words) {
        const QRegularExpressionMatch match = word.pattern.match(cell);
        if (match.hasMatch() && match.capturedStart() < foundAt) {
            foundAt = match.capturedStart();
            found = word.level;
        }
    }
    return found;
}

} // namespace RiskLevels

namespace RuleStatuses {

std::optional<RuleStatus> fromCell(const QString &cell)
{
    thread_local const QRegularExpression deviates(
        u"偏离|部分|不符|不一致|违反|\\b(deviat\\w*|partial\\w*|partly|does not meet|not met|conflicts?)\\b"_s,
        QRegularExpression::CaseInsensitiveOption);
    thread_local const QRegularExpression missing(
        u"缺失|缺少|未约定|未提及|未规定|没有约定|\\b(missing|absent|silent|not (addressed|covered|stated|found))\\b"_s,
        QRegularExpression::CaseInsensitiveOption);
    thread_local const QRegularExpression meets(u"符合|满足|一致|\\b(meets?|compliant|complies|met|yes)\\b"_s,
                                                QRegularExpression::CaseInsensitiveOption);
    // Deviation goes first because its phrases contain the meets words: "不一致" holds "一致", and "not
    // met" holds "met".
    if (deviates.match(cell).hasMatch())
        return RuleStatus::deviates;
    if (missing.match(cell).hasMatch())
        return RuleStatus::missing;
    if (meets.match(cell).hasMatch())
        return RuleStatus::meets;
    // An empty cell, or one matching no pattern, names no status.
    return std::nullopt;
}

} // namespace RuleStatuses
