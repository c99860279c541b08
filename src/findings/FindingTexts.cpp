/*
 * Turns the findings' enums, counts and rows into display words. Each label is a Chinese and
 * English pair passed to L::text. The header branches on L::current itself, because its counts
 * need arg() and English plurals. The header and row names join their segments with " · ".
 */
#include "findings/FindingTexts.h"

#include "core/L.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace FindingTexts {

QString level(RiskLevel level)
{
    switch (level) {
    case RiskLevel::high:
        return L::text(u"高"_s, u"High"_s);
    case RiskLevel::medium:
        return L::text(u"中"_s, u"Medium"_s);
    case RiskLevel::low:
        return L::text(u"低"_s, u"Low"_s);
    // Unknown leaves the switch for the shared return, which also catches any value the switch
    // does not list.
    case RiskLevel::unknown:
        break;
    }
    return L::text(u"未定级"_s, u"Unrated"_s);
}

QString stage(AuditStage stage)
{
    switch (stage) {
    case AuditStage::foundation:
        return L::text(u"基础审核"_s, u"Foundation Review"_s);
    case AuditStage::business:
        return L::text(u"业务条款"_s, u"Business Terms"_s);
    // Legal falls through to the final return, so any unlisted stage also reads as legal.
    case AuditStage::legal:
        break;
    }
    return L::text(u"法律条款"_s, u"Legal Terms"_s);
}

QString status(QuoteStatus status)
{
    switch (status) {
    case QuoteStatus::located:
        return L::text(u"原文已定位"_s, u"Located"_s);
    case QuoteStatus::approximate:
        return L::text(u"近似匹配"_s, u"Approximate match"_s);
    // Not found shares the final return with any unlisted status.
    case QuoteStatus::notFound:
        break;
    }
    return L::text(u"合同中未找到"_s, u"Not found in contract"_s);
}

QString statusWithoutContract()
{
    return L::text(u"无合同原文"_s, u"No contract text"_s);
}

QString amendmentState(Amendment::State state)
{
    switch (state) {
    // Pending shares the final return, so any unlisted state reads as pending.
    case Amendment::State::pending:
        break;
    case Amendment::State::accepted:
        return L::text(u"已接受"_s, u"Accepted"_s);
    case Amendment::State::rejected:
        return L::text(u"已拒绝"_s, u"Rejected"_s);
    }
    return L::text(u"待定"_s, u"Pending"_s);
}

QString header(const FindingCounts &counts, bool hasContract, int shown)
{
    const bool chinese = L::current == AppLanguage::chinese;
    QStringList segments;
    // English picks the singular only for exactly one finding: "1 finding", but "3 findings".
    segments.append(chinese ? u"%1 项问题"_s.arg(counts.total)
                            : (counts.total == 1 ? u"1 finding"_s : u"%1 findings"_s.arg(counts.total)));
    // Without a contract nothing could be located, so one segment replaces all of the location
    // counts.
    if (!hasContract) {
        segments.append(L::text(u"未保存合同原文，无法定位"_s, u"contract text not kept, nothing located"_s));
    } else {
        segments.append(chinese ? u"%1 项已定位"_s.arg(counts.located) : u"%1 located"_s.arg(counts.located));
        // Approximate appears only when nonzero, while the located and not-found counts always
        // show, even at 0.
        if (counts.approximate > 0)
            segments.append(chinese ? u"%1 项近似"_s.arg(counts.approximate)
                                    : u"%1 approximate"_s.arg(counts.approximate));
        segments.append(chinese ? u"%1 项未找到"_s.arg(counts.notFound) : u"%1 not found"_s.arg(counts.notFound));
    }
    // With 12 findings and 3 passing the filters, the header ends "· 3 shown"; when none are
    // hidden the segment is left out.
    if (shown < counts.total)
        segments.append(chinese ? u"显示 %1 项"_s.arg(shown) : u"%1 shown"_s.arg(shown));
    return segments.join(u" · "_s);
}

QString rowName(const FindingRow &row, bool hasContract)
{
    // A substitute type keeps the spoken row name from having an empty segment.
    const QString type = row.finding.type.isEmpty() ? L::text(u"未注明类型"_s, u"No type given"_s) : row.finding.type;
    return QStringList{level(row.finding.level), stage(row.finding.stage), type,
                       hasContract ? status(row.location.status) : statusWithoutContract()}
        .join(u" · "_s);
}

} // namespace FindingTexts
