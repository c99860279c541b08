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
//
// Then the UI thread's worst stall (the lateness of a 1 ms timer on it) while
// FindingsViewModel::setReview parses the same 100 quotes out of the three audits' tables and
// locates them on its worker, against doing that work on the UI thread itself.
//
// Last, two inputs that once took seconds, each against a plain pass over the same text: a
// 2,001-character quote that is nowhere in a 100,000-character contract although every short
// stretch of it is all through the contract (the contract "abcdabcd…", the quote in stretches of
// 16 letters, every other one two letters out of step), against QString::indexOf of the quote;
// and a 96 KB table cell of "*a *a *a …" through MarkdownTableText::plainCellText, against a cell
// of plain words of the same length.
#include "ContractSentences.h"
#include "LatenessProbe.h"
#include "findings/AuditTableParser.h"
#include "findings/MarkdownTableText.h"
#include "findings/QuoteLocator.h"
#include "workflow/FindingsViewModel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QRandomGenerator>
#include <QStringList>
#include <QTimer>
#include <QUuid>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int runs = 5;
constexpr qsizetype contractLength = 600000;

using ContractSentences::clauseSentence;
using ContractSentences::pick;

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

// The quotes as rows of the three audits' tables, a third in each, the levels taking turns.
ReviewResult auditedReview(const QStringList &quotes)
{
    static const QStringList levels{u"🔴 高"_s, u"🟡 中"_s, u"🔵 低"_s};
    QString answers[3];
    for (QString &answer : answers)
        answer = u"| 序号 | 问题类型 | 原文表述 | 风险原因 | 修订建议 | 风险等级 |\n|---|---|---|---|---|---|\n"_s;
    for (int i = 0; i < quotes.size(); ++i) {
        answers[i % 3] += u"| %1 | 付款条款 | “%2” | 约定不明 | 明确期限 | %3 |\n"_s.arg(
            QString::number(i / 3 + 1), quotes[i], levels[i % levels.size()]);
    }
    ReviewResult result;
    result.id = QUuid::createUuid();
    result.outputs.foundationAudit = answers[0];
    result.outputs.businessAudit = answers[1];
    result.outputs.legalAudit = answers[2];
    return result;
}

// Lets the event loop run for `ms`.
void idle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

struct Stall {
    double lateMs = 0;
    double runningMs = 0; // how long the UI thread itself ran in that gap
    double doneMs = 0;    // from the start of the work to its end
};

// The probe's worst gap while `work` runs; `work` quits the loop it is given when done.
Stall worstStall(const std::function<void(QEventLoop &)> &work)
{
    LatenessProbe probe;
    probe.start();
    idle(20); // the timer settles before the work starts
    probe.reset();
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&] { work(loop); });
    loop.exec();
    const double doneMs = clock.nsecsElapsed() / 1e6;
    idle(5); // a stall at the very end counts too
    probe.stop();
    return {probe.worstMs(), probe.worstCpuMs(), doneMs};
}

QString repeated(const QString &piece, qsizetype times)
{
    QString text;
    text.reserve(piece.size() * times);
    for (qsizetype i = 0; i < times; ++i)
        text += piece;
    return text;
}

// The median milliseconds of `runs` calls of `work`.
double medianMs(const std::function<void()> &work)
{
    std::vector<double> ms;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        work();
        ms.push_back(timer.nsecsElapsed() / 1e6);
    }
    return median(ms);
}

void pathologicalInputs()
{
    const QString contract = repeated(u"abcd"_s, 25000);
    QString quote;
    for (qsizetype i = 0; i < 2001; ++i)
        quote += QChar(char16_t(u'a' + (i + (i / 16 % 2) * 2) % 4));
    const QuoteLocator locator(contract);
    QuoteStatus status = QuoteStatus::located;
    const double locateMs = medianMs([&] { status = locator.locate(quote).status; });
    qsizetype found = 0;
    const double indexOfMs = medianMs([&] { found = contract.indexOf(quote); });

    const QString cell = repeated(u"*a "_s, 32000);
    const QString words = repeated(u"ab "_s, 32000);
    qsizetype plainLength = 0;
    const double cellMs = medianMs([&] { plainLength = MarkdownTableText::plainCellText(cell).size(); });
    const double wordsMs = medianMs([&] { plainLength += MarkdownTableText::plainCellText(words).size(); });

    std::printf("\nInputs that once took seconds (medians of %d):\n", runs);
    std::printf("2,001-character quote nowhere in 100,000 characters: %8.2f ms (%s), %.0f× one indexOf (%.2f ms%s)\n",
                locateMs, status == QuoteStatus::notFound ? "not found" : "FOUND", locateMs / indexOfMs, indexOfMs,
                found >= 0 ? ", found" : "");
    std::printf("96 KB cell of \"*a *a …\":                          %8.2f ms, %.1f× a cell of plain words (%.2f ms)\n",
                cellMs, cellMs / wordsMs, wordsMs);
    if (plainLength < 0)
        std::printf("\n"); // keeps the work from being optimised away
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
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

    // The UI thread while the findings screen's view model does the same work, against the same
    // timer with nothing running (on a shared machine it waits for a core now and then).
    const Stall quiet = worstStall([](QEventLoop &loop) { QTimer::singleShot(300, &loop, &QEventLoop::quit); });
    std::vector<Stall> viaModel;
    std::vector<Stall> onUiThread;
    int rowsFound = 0;
    for (int run = 0; run < runs; ++run) {
        const ReviewResult review = auditedReview(quotes);
        FindingsViewModel model;
        viaModel.push_back(worstStall([&](QEventLoop &loop) {
            QObject::connect(&model, &FindingsViewModel::stateChanged, &loop, [&] {
                if (model.state() != FindingsViewModel::State::locating)
                    loop.quit();
            });
            model.setReview(review, contract);
        }));
        rowsFound = int(model.rows().size());
        onUiThread.push_back(worstStall([&](QEventLoop &loop) {
            const QList<Finding> findings = AuditTableParser::parse(review.outputs);
            const QuoteLocator locator(contract);
            if (locator.locate(findings).size() != findings.size())
                std::printf("locating lost findings\n");
            loop.quit();
        }));
    }
    const auto byLateness = [](const Stall &a, const Stall &b) { return a.lateMs < b.lateMs; };
    std::sort(viaModel.begin(), viaModel.end(), byLateness);
    std::sort(onUiThread.begin(), onUiThread.end(), byLateness);
    const Stall &middle = viaModel[viaModel.size() / 2];
    const Stall &worst = viaModel.back();
    std::printf("\nFindingsViewModel::setReview, %d findings from the audits' tables (%d runs):\n", rowsFound, runs);
    std::printf("worst UI-thread stall:    %8.2f ms median, %.2f ms worst run (UI thread ran %.2f ms of it)\n",
                middle.lateMs, worst.lateMs, worst.runningMs);
    std::printf("ready after:              %8.1f ms median\n", middle.doneMs);
    std::printf("same work on UI thread:   %8.1f ms stall (median)\n", onUiThread[onUiThread.size() / 2].lateMs);
    std::printf("nothing running:          %8.2f ms worst lateness over 300 ms (UI thread ran %.2f ms of it)\n",
                quiet.lateMs, quiet.runningMs);
    // Our own work is what the UI thread ran during the gap; the rest was waiting for a core.
    std::printf("goal, no stall over 16 ms: %s (lateness %s 16 ms; the UI thread's own part %.2f ms)\n",
                worst.runningMs < 16.0 ? "yes" : "NO", worst.lateMs < 16.0 ? "under" : "over", worst.runningMs);

    pathologicalInputs();
    return 0;
}
