/*
 * Classifies a markdown table header cell as an audit column role. A cell is first reduced to a
 * compact lower-case form, then looked up in a table of known names, which counts as an exact
 * match. Failing that, it is tested against key-word expressions in a fixed order, which counts as
 * a partial match. rolesOfHeaderRow classifies every cell, demotes the weaker or later of two
 * claims on one role to other, and keeps the row only when at least two content roles remain.
 * isRepeatedHeader uses both to recognise a header that comes again inside a table body.
 */
#include "findings/AuditColumns.h"

#include "findings/MarkdownTableText.h"

#include <QHash>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

// Expressions are per thread: QRegularExpression is only reentrant, and findings are read and
// located on worker threads as well as the UI thread.

namespace AuditColumns {

namespace {

// Header text reduced to its words: no markdown, no bracketed notes ("风险等级（高/中/低）"),
// no spaces or dots, lower case.
QString compactHeader(const QString &header)
{
    // Removes from an opening parenthesis of either width to the first closing one of either
    // width, so mismatched pairs such as "（高/中/低)" go as well.
    thread_local const QRegularExpression bracketed(u"[（(][^)）]*[)）]"_s);
    thread_local const QRegularExpression noise(u"[\\s.:：。/／]"_s);
    // Lower-casing here is what lets the lowercase keys below match, e.g. "No." becomes "no." and
    // then "no" once the dot is removed.
    QString text = MarkdownTableText::plainCellText(header).toLower();
    text.remove(bracketed);
    text.remove(noise);
    return text;
}

// Built once by a function-local static's initialisation and only read afterwards, so every thread
// shares one table.
const QHash<QString, Role> &exactNames()
{
    static const QHash<QString, Role> names = [] {
        QHash<QString, Role> map;
        // QHash::insert replaces an existing key, so a word listed under two roles would keep the
        // role added later.
        const auto add = [&map](Role role, std::initializer_list<QString> words) {
            for (const QString &word : words)
                map.insert(word, role);
        };
        // Keys are in compact form: "#" is not among the removed characters and reaches the lookup
        // unchanged.
        add(Role::number, {u"序号"_s, u"编号"_s, u"序"_s, u"no"_s, u"#"_s, u"number"_s, u"index"_s, u"item"_s});
        add(Role::type,
            {u"问题类型"_s, u"类型"_s, u"问题分类"_s, u"风险类型"_s, u"审查要点"_s, u"审核要点"_s, u"问题"_s, u"主题"_s,
             u"issuetype"_s, u"type"_s, u"category"_s, u"issue"_s, u"issuecategory"_s, u"reviewpoint"_s, u"topic"_s});
        add(Role::quote, {u"原文表述"_s,          u"原文"_s,
                          u"条款原文"_s,          u"原文内容"_s,
                          u"原文引用"_s,          u"合同原文"_s,
                          u"合同约定"_s,          u"相关条款"_s,
                          u"涉及条款"_s,          u"条款"_s,
                          u"条款内容"_s,          u"originaltext"_s,
                          u"originalclause"_s,    u"originalwording"_s,
                          u"original"_s,          u"quote"_s,
                          u"quotedtext"_s,        u"clause"_s,
                          u"clausetext"_s,        u"sourcetext"_s,
                          u"contracttext"_s,      u"contractwording"_s,
                          u"contractprovision"_s, u"contractterms"_s});
        add(Role::reason, {u"风险原因"_s, u"原因"_s, u"问题描述"_s, u"风险描述"_s, u"风险分析"_s, u"问题说明"_s,
                           u"风险说明"_s, u"理由"_s, u"riskreason"_s, u"reason"_s, u"riskdescription"_s,
                           u"issuedescription"_s, u"rationale"_s, u"analysis"_s, u"description"_s});
        add(Role::suggestion,
            {u"修订建议"_s, u"修改建议"_s, u"建议"_s, u"修改意见"_s, u"修订意见"_s, u"整改建议"_s, u"优化建议"_s,
             u"amendmentsuggestion"_s, u"suggestion"_s, u"recommendation"_s, u"suggestedrevision"_s,
             u"revisionsuggestion"_s, u"proposedamendment"_s, u"amendment"_s, u"suggestedamendment"_s});
        // A bare "风险" header is read as the risk level; longer names such as "风险原因" are exact keys
        // of their own, so they never reach this entry.
        add(Role::level, {u"风险等级"_s, u"等级"_s, u"风险级别"_s, u"级别"_s, u"风险程度"_s, u"严重程度"_s, u"风险"_s,
                          u"risklevel"_s, u"level"_s, u"severity"_s, u"risk"_s, u"priority"_s});
        add(Role::status, {u"符合情况"_s, u"符合性"_s, u"是否符合"_s, u"合规情况"_s, u"符合状态"_s, u"状态"_s,
                           u"compliance"_s, u"status"_s, u"conformity"_s, u"meetsplaybook"_s, u"result"_s});
        return map;
    }();
    return names;
}

// Key words for headers that are not known names, checked in this order: "修订后条款" is a
// suggestion before it is a clause, "条款位置" is neither.
struct KeyWords {
    Role role;
    QRegularExpression pattern;
};

const QList<KeyWords> &keyWords()
{
    // The list order is the match order in roleOfHeader, and patterns match anywhere in the
    // compact text. For example, "风险等级说明" reaches the level pattern (等级) before the reason pattern
    // (说明). A location word yields other, which stops any later pattern from claiming the column.
    thread_local const QList<KeyWords> words = {
        {Role::other, QRegularExpression(u"位置|出处|章节|location|reference|page"_s)},
        {Role::status, QRegularExpression(u"符合|合规|compli|status|conform"_s)},
        {Role::level, QRegularExpression(u"等级|级别|程度|level|severity|priority"_s)},
        {Role::reason,
         QRegularExpression(u"原因|理由|分析|说明|描述|reason|rationale|analysis|description|explanation"_s)},
        {Role::suggestion, QRegularExpression(u"建议|意见|修订|修改|suggest|recommend|amend|revis"_s)},
        {Role::quote, QRegularExpression(u"原文|条款|表述|约定|original|quot|clause|wording"_s)},
        {Role::type, QRegularExpression(u"类型|类别|分类|要点|主题|type|category|aspect|point|topic"_s)},
        {Role::number, QRegularExpression(u"序号|编号|number"_s)},
    };
    return words;
}

bool isValidHeader(const QList<Role> &roles)
{
    // Number and other do not count, so a table headed only 序号 and 位置 is rejected; contains counts
    // each role at most once.
    int named = 0;
    for (Role role : {Role::type, Role::quote, Role::reason, Role::suggestion, Role::level, Role::status})
        named += roles.contains(role) ? 1 : 0;
    return named >= 2;
}

} // namespace

Match roleOfHeader(const QString &header)
{
    const QString compact = compactHeader(header);
    // A cell that is blank, or holds only a bracketed note or punctuation, gives other with exact
    // false.
    if (compact.isEmpty())
        return {};
    const auto exact = exactNames().constFind(compact);
    if (exact != exactNames().constEnd())
        return {*exact, true};
    for (const KeyWords &words : keyWords()) {
        if (words.pattern.match(compact).hasMatch())
            return {words.role, false};
    }
    return {};
}

QList<Role> rolesOfHeaderRow(const QStringList &cells)
{
    QList<Match> matches;
    for (const QString &cell : cells)
        matches.append(roleOfHeader(cell));
    QList<Role> roles;
    for (qsizetype i = 0; i < matches.size(); ++i) {
        Role role = matches[i].role;
        // The inner loop stops once the role is demoted, and other never competes. For example,
        // with "合同条款内容" (key word, quote) first and "原文" (exact, quote) second, the exact name
        // keeps quote and the first column becomes other.
        for (qsizetype j = 0; j < matches.size() && role != Role::other; ++j) {
            if (j == i || matches[j].role != role)
                continue;
            const bool otherWins =
                (matches[j].exact && !matches[i].exact) || (matches[j].exact == matches[i].exact && j < i);
            if (otherWins)
                role = Role::other;
        }
        roles.append(role);
    }
    // An empty list is what parse treats as being outside an audit table, so a non-audit header
    // ends the current table.
    return isValidHeader(roles) ? roles : QList<Role>();
}

bool isRepeatedHeader(const QStringList &cells)
{
    bool anyCell = false;
    for (const QString &cell : cells) {
        if (compactHeader(cell).isEmpty())
            continue;
        // Stricter than a header: a single key-word-only cell rejects the row, so a data row whose
        // cells merely contain words such as 建议 is not taken for a header. A row of blank cells
        // gives false.
        if (!roleOfHeader(cell).exact)
            return false;
        anyCell = true;
    }
    return anyCell && !rolesOfHeaderRow(cells).isEmpty();
}

} // namespace AuditColumns
