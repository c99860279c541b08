// The comparison behind an amendment's change, run by hand.
//
// Why our own: Debian has no C++ text-diff library to link, and a passage is a clause. This prints
// the median of 51 runs of TextDiff::pieces on
//   1. a Chinese clause of about 300 characters with a tenth of its characters changed,
//   2. an English clause of about 300 words with a tenth of its words changed,
//   3. a 1,500-word passage rewritten whole (past the bound: one removal and one addition),
// each against, in the same run, the textbook alternative on the same words (the full longest-
// common-subsequence table, n·m cells), so the figure is a ratio on this machine at this moment.
#include "core/TextDiff.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

double medianMicroseconds(const std::function<void()> &work)
{
    std::vector<double> times;
    for (int run = 0; run < 51; ++run) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(double(timer.nsecsElapsed()) / 1000.0);
    }
    std::nth_element(times.begin(), times.begin() + 25, times.end());
    return times[25];
}

// The full table of common-subsequence lengths over single characters, as a reference.
int lcsTable(const QString &a, const QString &b)
{
    std::vector<int> previous(std::size_t(b.size() + 1), 0);
    std::vector<int> current(previous.size(), 0);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        for (qsizetype j = 1; j <= b.size(); ++j)
            current[std::size_t(j)] = a[i - 1] == b[j - 1]
                                          ? previous[std::size_t(j - 1)] + 1
                                          : std::max(previous[std::size_t(j)], current[std::size_t(j - 1)]);
        std::swap(previous, current);
    }
    return previous.back();
}

void compare(const char *name, const QString &before, const QString &after)
{
    int sink = 0;
    const double ours = medianMicroseconds([&] { sink += int(TextDiff::pieces(before, after).size()); });
    const double table = medianMicroseconds([&] { sink += lcsTable(before, after); });
    std::printf("%-44s TextDiff %9.1f µs   full table %9.1f µs   ratio %.3f  (%d)\n", name, ours, table, ours / table,
                sink % 2);
}

} // namespace

int main()
{
    QRandomGenerator random(20261217);
    const QString chinese =
        u"甲方应在收到乙方开具的合法有效增值税专用发票及验收合格证明后三十个工作日内，以银行转账方式向乙方支付合同总价款的百分之九十五，剩余百分之五作为质量保证金，于质保期届满且乙方无违约行为时一次性无息退还。"_s
            .repeated(2);
    QString chineseAfter = chinese;
    for (int i = 0; i < chinese.size() / 10; ++i)
        chineseAfter[random.bounded(int(chineseAfter.size()))] = QChar(u'一' + random.bounded(200));
    compare("Chinese clause, 1 in 10 characters changed", chinese, chineseAfter);

    QStringList words;
    const QStringList vocabulary = {u"the"_s,    u"Buyer"_s,   u"shall"_s, u"pay"_s,     u"within"_s,
                                    u"thirty"_s, u"days"_s,    u"of"_s,    u"receipt"_s, u"invoice"_s,
                                    u"Seller"_s, u"deliver"_s, u"goods"_s, u"notice"_s,  u"written"_s};
    for (int i = 0; i < 300; ++i)
        words.append(vocabulary[random.bounded(int(vocabulary.size()))]);
    QStringList changed = words;
    for (int i = 0; i < 30; ++i)
        changed[random.bounded(int(changed.size()))] = u"amended"_s;
    compare("English clause, 1 in 10 words changed", words.join(u' '), changed.join(u' '));

    QStringList original;
    QStringList rewritten;
    for (int i = 0; i < 1500; ++i) {
        original.append(u"w%1"_s.arg(i));
        rewritten.append(u"v%1"_s.arg(i));
    }
    compare("1,500 words rewritten whole", original.join(u' '), rewritten.join(u' '));
    return 0;
}
