/*
 * Maps a review status to the status card's symbol name, tint colour, title and message. Each text
 * goes through L::text, so the card is built in whichever interface language is active when it is
 * called.
 */
#include "submission/StatusCard.h"

#include "core/L.h"
#include "look/UiStyle.h"
#include "workflow/StatusTexts.h"

using namespace Qt::StringLiterals;

StatusCard StatusCard::of(const ReviewStatus &status)
{
    switch (status.kind()) {
    case ReviewStatus::Kind::idle:
        return {u"doc.badge.plus"_s, UiStyle::grey(),
                L::text(u"等待上传合同..."_s, u"Waiting for contract upload..."_s),
                L::text(u"填写审核立场后，可选择合同文件开始审核。"_s,
                        u"Fill in review stance, then select file to start review."_s)};
    // The loading message splices the status's document name between two translated fragments,
    // e.g. "Model is analyzing " + name + ", expected to complete in a few minutes.".
    case ReviewStatus::Kind::loading:
        return {u"clock.arrow.circlepath"_s, UiStyle::blue(), L::text(u"审核进行中..."_s, u"Review in progress..."_s),
                L::text(u"模型正在分析 "_s, u"Model is analyzing "_s) + *status.documentName() +
                    L::text(u"，预计几分钟内完成。"_s, u", expected to complete in a few minutes."_s)};
    case ReviewStatus::Kind::success:
        return {u"checkmark.seal.fill"_s, UiStyle::green(), L::text(u"审核完成"_s, u"Review completed"_s),
                L::text(u"审核结果已生成，可前往「审核结果」标签查看详细内容。"_s,
                        u"Review results generated, view details in Review Results tab."_s)};
    // StatusTexts::errorText receives a generic retry text as its fallback, for use when the error
    // itself yields no message.
    case ReviewStatus::Kind::failure:
        return {u"exclamationmark.triangle.fill"_s, UiStyle::orange(), L::text(u"审核失败"_s, u"Review failed"_s),
                StatusTexts::errorText(*status.error(),
                                       L::text(u"发生未知错误，请重试或检查设置。"_s,
                                               u"An unknown error occurred, please retry or check settings."_s))};
    }
    // Reached only when the kind holds a value outside the four enumerators; the card is then
    // empty.
    return {};
}
