#pragma once

#include <QRandomGenerator>
#include <QString>
#include <QStringList>

// Sentences of a generated Chinese service contract, shared by the benchmarks that need a long
// contract whose sentences can be quoted: each has its own numbers, so every one is found once.
namespace ContractSentences {

inline QString pick(QRandomGenerator &random, const QStringList &words)
{
    return words[random.bounded(int(words.size()))];
}

inline QString clauseSentence(QRandomGenerator &random)
{
    using namespace Qt::StringLiterals;
    static const QStringList parties{u"甲方"_s, u"乙方"_s, u"双方"_s, u"任何一方"_s, u"供应商"_s, u"采购方"_s};
    static const QStringList modals{u"应当"_s, u"应"_s, u"有权"_s, u"不得"_s, u"可以"_s, u"须"_s};
    static const QStringList actions{u"在收到发票后"_s,     u"于交付完成之日起"_s, u"在验收合格后"_s,
                                     u"自合同生效之日起"_s, u"在书面通知送达后"_s, u"于每季度结束后"_s};
    static const QStringList objects{u"支付合同总价款的"_s, u"退还质量保证金的"_s,      u"承担违约金"_s,
                                     u"提供技术服务"_s,     u"完成设备安装调试"_s,      u"提交验收报告"_s,
                                     u"履行保密义务"_s,     u"赔偿由此造成的全部损失"_s};
    static const QStringList tails{u"，逾期未履行的，每日按未付金额的万分之五支付违约金。"_s,
                                   u"，并提供合法有效的增值税专用发票。"_s, u"，因不可抗力导致的除外。"_s,
                                   u"；双方另有书面约定的，从其约定。"_s, u"，相关费用由责任方承担。"_s};
    return pick(random, parties) + pick(random, modals) + pick(random, actions) +
           QString::number(random.bounded(1, 90)) + u"日内"_s + pick(random, objects) +
           QString::number(random.bounded(1, 100)) + u"%（人民币"_s + QString::number(random.bounded(10000, 9999999)) +
           u"元）"_s + pick(random, tails);
}

} // namespace ContractSentences
