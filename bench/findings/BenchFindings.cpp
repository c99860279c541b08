// Quote location over a long contract, run by hand.
//
// A generated contract of about 600,000 characters (Chinese clauses with numbers, dates and
// amounts, about what poppler reads out of a 300-page PDF) and 100 quotes as audits write them:
// 50 exact ones (re-spaced, punctuation changed, a clause number in front, some cut by "……"),
// 30 with a few characters changed, dropped or added (under a tenth), 20 paraphrases that are
// nowhere. Prints the median of five runs of
//   1. building the locator (reducing and indexing the contract, once per review),
//   2. locating all 100 quotes,
// and for scale 100 plain QString::indexOf searches of the quotes in the raw text (which finds
// only the untouched ones). The comparison with reading the PDF is made separately.
#include "findings/QuoteLocator.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int runs = 5;
constexpr qsizetype contractLength = 600000;

QString pick(QRandomGenerator &random, const QStringList &words)
{
    return words[random.bounded(int(words.size()))];
}

QString clauseSentence(QRandomGenerator &random)
{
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

QString generatedContract(QRandomGenerator &random)
{
    QString text;
    text.reserve(contractLength + 1000);
    for (int article = 1; text.size() < contractLength; ++article) {
        text += u"第"_s + QString::number(article) + u"条 约定事项\n"_s;
        const int clauses = random.bounded(2, 6);
        for (int clause = 1; clause <= clauses; ++clause) {
            text += QString::number(article) + u'.' + QString::number(clause) + u' ';
            for (int s = random.bounded(1, 4); s > 0; --s)
                text += clauseSentence(random);
            text += u'\n';
        }
    }
    return text;
}

// A passage of the contract as an audit quotes it: a stretch of 20 to 80 characters, in the
// way models re-write it.
QString exactQuote(QRandomGenerator &random, const QString &contract)
{
    const qsizetype start = random.bounded(int(contract.size() - 200));
    QString quote = contract.mid(start, random.bounded(20, 80)).replace(u'\n', u' ');
    switch (random.bounded(4)) {
    case 0:
        quote.replace(u"，"_s, u", "_s);
        break;
    case 1:
        quote = u"第12条第3款："_s + quote;
        break;
    case 2: {
        const qsizetype cut = quote.size() / 3;
        quote = quote.left(cut) + u"……"_s + quote.mid(2 * cut);
        break;
    }
    default:
        break;
    }
    return quote;
}

QString approximateQuote(QRandomGenerator &random, const QString &contract)
{
    const qsizetype start = random.bounded(int(contract.size() - 200));
    QString quote = contract.mid(start, random.bounded(40, 120)).replace(u'\n', u' ');
    static const QString replacements = u"的了在和与及或其该此"_s;
    for (int edits = int(quote.size() / 20) + 1; edits > 0; --edits) {
        const qsizetype at = random.bounded(int(quote.size()));
        switch (random.bounded(3)) {
        case 0:
            quote[at] = replacements[random.bounded(int(replacements.size()))];
            break;
        case 1:
            quote.remove(at, 1);
            break;
        default:
            quote.insert(at, replacements[random.bounded(int(replacements.size()))]);
            break;
        }
    }
    return quote;
}

QString paraphrase(QRandomGenerator &random)
{
    static const QStringList pieces{u"买方"_s,     u"卖方"_s,     u"必须"_s,     u"立即"_s, u"结清"_s,    u"全部货款"_s,
                                    u"如未按时"_s, u"将被追究"_s, u"法律责任"_s, u"并且"_s, u"一个月内"_s};
    QString quote;
    while (quote.size() < 30)
        quote += pick(random, pieces);
    return quote;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main()
{
    QRandomGenerator random(20240611);
    const QString contract = generatedContract(random);
    QStringList quotes;
    for (int i = 0; i < 50; ++i)
        quotes.append(exactQuote(random, contract));
    for (int i = 0; i < 30; ++i)
        quotes.append(approximateQuote(random, contract));
    for (int i = 0; i < 20; ++i)
        quotes.append(paraphrase(random));

    std::vector<double> buildMs;
    std::vector<double> locateMs;
    std::vector<double> indexOfMs;
    int statusCounts[3] = {0, 0, 0};
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        const QuoteLocator locator(contract);
        buildMs.push_back(timer.nsecsElapsed() / 1e6);

        timer.restart();
        int counts[3] = {0, 0, 0};
        for (const QString &quote : std::as_const(quotes))
            ++counts[int(locator.locate(quote).status)];
        locateMs.push_back(timer.nsecsElapsed() / 1e6);
        std::copy(std::begin(counts), std::end(counts), std::begin(statusCounts));

        timer.restart();
        qsizetype found = 0;
        for (const QString &quote : std::as_const(quotes))
            found += contract.indexOf(quote) >= 0 ? 1 : 0;
        indexOfMs.push_back(timer.nsecsElapsed() / 1e6);
        if (found < 0)
            return 1; // keeps the searches from being optimised away
    }

    const double build = median(buildMs);
    const double locate = median(locateMs);
    std::printf("contract: %lld characters, %lld quotes\n", static_cast<long long>(contract.size()),
                static_cast<long long>(quotes.size()));
    std::printf("statuses: %d located, %d approximate, %d not found (expected about 50 / 30 / 20)\n", statusCounts[0],
                statusCounts[1], statusCounts[2]);
    std::printf("build locator:            %8.1f ms (median of %d)\n", build, runs);
    std::printf("locate 100 quotes:        %8.1f ms\n", locate);
    std::printf("total:                    %8.1f ms\n", build + locate);
    std::printf("100 QString::indexOf:     %8.1f ms (scale only)\n", median(indexOfMs));
    return 0;
}
