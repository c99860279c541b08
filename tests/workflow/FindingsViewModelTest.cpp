#include "workflow/FindingsViewModel.h"
#include "core/RecordJson.h"
#include "support/SampleRecords.h"

#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>
#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString contract = u"第一条 合同标的\n"
                         "1.1 甲方向乙方采购服务器共计10台，单价为人民币5万元。\n"
                         "第二条 付款方式\n"
                         "2.1 甲方应在验收合格后付款。\n"
                         "2.2 剩余百分之五作为质量保证金，于质保期满后无息退还。\n"
                         "第三条 违约责任\n"
                         "3.1 乙方逾期交付的，每逾期一日，应按合同总价款的千分之五向甲方支付违约金。\n"
                         "3.2 任何一方违约的，应向守约方支付违约金。\n"
                         "第四条 争议解决\n"
                         "因本合同引起的争议，提交甲方所在地人民法院诉讼解决。\n"_s;

const QString header =
    u"| 序号 | 问题类型 | 原文表述 | 风险原因 | 修订建议 | 风险等级 |\n|---|---|---|---|---|---|\n"_s;

// One table row as models write it.
QString row(const QStringList &cells)
{
    return u"| "_s + cells.join(u" | "_s) + u" |\n"_s;
}

// The three audits as a model answers them: prose around the tables, the business rows out of
// number order, one quote re-worded by a character, one paraphrase, one row quoting nothing, and
// one quote inside another's passage.
ReviewOutputs audits()
{
    ReviewOutputs outputs;
    outputs.foundationAudit =
        u"基础审核如下：\n\n"_s + header +
        row({u"1"_s, u"文本准确性"_s, u"第1.1条“单价为人民币5万元”"_s, u"未写明是否含税"_s, u"写明含税价"_s,
             u"🟡 中"_s}) +
        row({u"2"_s, u"格式规范性"_s, u"第2.2条“剩余百分之五作为质量保证金”"_s, u"条款编号不连贯"_s, u"重新编号"_s,
             u"🔵 低"_s}) +
        row({u"3"_s, u"数字表述"_s, u"“千分之五”"_s, u"未写明计算基数"_s, u"写明以合同总价款为基数"_s, u"🔵 低"_s});
    outputs.businessAudit = header +
                            row({u"2"_s, u"交付条款"_s, u"“乙方应于合同签订后15日内交货”"_s, u"合同未约定交付时间"_s,
                                 u"增加交付期限"_s, u"🔴 高"_s}) +
                            row({u"1"_s, u"付款期限不明"_s, u"第2.1条“甲方应在验收合格后付款”"_s,
                                 u"Payment term missing"_s, u"明确为验收合格后30日内"_s, u"🔴 高"_s});
    outputs.legalAudit =
        header +
        row({u"1"_s, u"违约责任"_s, u"第3.1条“乙方逾期交付的，每逾期一天，应按合同总价款的千分之五向甲方支付违约金”"_s,
             u"违约金标准偏低"_s, u"提高至千分之十"_s, u"🟡 中"_s}) +
        row({u"2"_s, u"争议解决"_s, u"第四条“提交甲方所在地人民法院诉讼解决”"_s, u"对乙方不利"_s, u"改为仲裁"_s,
             u"🔵 低"_s}) +
        row({u"3"_s, u"保密条款"_s, u"无"_s, u"缺少保密条款"_s, u"增加保密条款"_s, u"待定"_s}) +
        u"\n以上为法律审核。"_s;
    return outputs;
}

ReviewResult review(const ReviewOutputs &outputs = audits())
{
    ReviewResult result = reviewResult(u"采购合同.docx"_s, 0);
    result.outputs = outputs;
    return result;
}

// Each row as "<stage><number>": f1 is the foundation audit's first finding.
QStringList keys(const FindingsViewModel &model, const QList<int> &rows)
{
    QStringList list;
    for (int row : rows) {
        const Finding &finding = model.rows()[row].finding;
        const char stage = "fbl"[int(finding.stage)];
        list.append(QString(QChar::fromLatin1(stage)) + QString::number(finding.number));
    }
    return list;
}

QList<int> allRows(const FindingsViewModel &model)
{
    QList<int> rows;
    for (int i = 0; i < model.rows().size(); ++i)
        rows.append(i);
    return rows;
}

int rowOf(const FindingsViewModel &model, const QString &key)
{
    return int(keys(model, allRows(model)).indexOf(key));
}

bool ready(const FindingsViewModel &model)
{
    return QTest::qWaitFor([&] { return model.state() == FindingsViewModel::State::ready; }, 20000);
}

} // namespace

// The findings of all three audits, located in the contract, high before medium before low
// before unrated, and within a level by audit and then by the number the model gave.
TEST(FindingsViewModel, locatesAndSortsTheFindingsOfAllThreeAudits)
{
    FindingsViewModel model;
    QSignalSpy states(&model, &FindingsViewModel::stateChanged);
    model.setReview(review(), contract);
    EXPECT_EQ(model.state(), FindingsViewModel::State::locating);
    ASSERT_TRUE(ready(model));
    EXPECT_EQ(states.count(), 2);

    EXPECT_EQ(keys(model, allRows(model)),
              (QStringList{u"b1"_s, u"b2"_s, u"f1"_s, u"l1"_s, u"f2"_s, u"f3"_s, u"l2"_s, u"l3"_s}));
    EXPECT_EQ(model.visibleRows(), allRows(model));
    EXPECT_EQ(model.counts(), (FindingCounts{8, 5, 1, 2}));

    const struct {
        QString key;
        QuoteStatus status;
        QString span;
    } expected[] = {
        {u"b1"_s, QuoteStatus::located, u"甲方应在验收合格后付款"_s},
        {u"b2"_s, QuoteStatus::notFound, QString()},
        {u"f1"_s, QuoteStatus::located, u"单价为人民币5万元"_s},
        {u"l1"_s, QuoteStatus::approximate, u"乙方逾期交付的，每逾期一日，应按合同总价款的千分之五向甲方支付违约金"_s},
        {u"f3"_s, QuoteStatus::located, u"千分之五"_s},
        {u"l3"_s, QuoteStatus::notFound, QString()},
    };
    for (const auto &c : expected) {
        SCOPED_TRACE(c.key.toStdString());
        const FindingRow &row = model.rows()[rowOf(model, c.key)];
        EXPECT_EQ(row.location.status, c.status);
        const std::optional<QuoteLocation> span = row.bestSpan();
        EXPECT_EQ(span ? contract.mid(span->start, span->length) : QString(), c.span);
    }
}

// The filters and the search combine; the search looks at type, quote, reason and suggestion
// regardless of case; a current row that a filter hides is no longer current.
TEST(FindingsViewModel, filtersAndSearchCombineAndHideTheCurrentRowWithTheRest)
{
    FindingsViewModel model;
    model.setReview(review(), contract);
    ASSERT_TRUE(ready(model));

    const struct {
        const char *name;
        std::optional<RiskLevel> level;
        std::optional<AuditStage> stage;
        QString search;
        QStringList shown;
    } cases[] = {
        {"level", RiskLevel::low, std::nullopt, QString(), {u"f2"_s, u"f3"_s, u"l2"_s}},
        {"stage", std::nullopt, AuditStage::legal, QString(), {u"l1"_s, u"l2"_s, u"l3"_s}},
        {"both", RiskLevel::medium, AuditStage::foundation, QString(), {u"f1"_s}},
        {"unrated", RiskLevel::unknown, std::nullopt, QString(), {u"l3"_s}},
        {"type", std::nullopt, std::nullopt, u"争议"_s, {u"l2"_s}},
        {"quote", std::nullopt, std::nullopt, u"验收合格后付款"_s, {u"b1"_s}},
        {"reason_any_case", std::nullopt, std::nullopt, u"  PAYMENT term "_s, {u"b1"_s}},
        {"suggestion", std::nullopt, std::nullopt, u"仲裁"_s, {u"l2"_s}},
        {"search_within_level", RiskLevel::low, std::nullopt, u"编号"_s, {u"f2"_s}},
        {"nothing", RiskLevel::high, AuditStage::legal, QString(), {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        model.setLevelFilter(c.level);
        model.setStageFilter(c.stage);
        model.setSearchText(c.search);
        EXPECT_EQ(keys(model, model.visibleRows()), c.shown);
        EXPECT_EQ(model.counts().total, 8); // the header counts the whole review
    }

    model.setLevelFilter(std::nullopt);
    model.setStageFilter(std::nullopt);
    model.setSearchText(QString());
    const int b1 = rowOf(model, u"b1"_s);
    model.setCurrentRow(b1);
    EXPECT_EQ(model.currentRow(), b1);
    QSignalSpy current(&model, &FindingsViewModel::currentRowChanged);
    model.setStageFilter(AuditStage::legal);
    EXPECT_EQ(model.currentRow(), -1);
    EXPECT_EQ(current.count(), 1);
    model.setCurrentRow(b1); // hidden: cannot become current
    EXPECT_EQ(model.currentRow(), -1);
}

// A click in the contract picks the finding whose passage holds it; where passages overlap the
// shorter, more specific one wins; hidden findings and unmarked text pick nothing.
TEST(FindingsViewModel, aContractPositionPicksTheSmallestVisiblePassage)
{
    FindingsViewModel model;
    model.setReview(review(), contract);
    ASSERT_TRUE(ready(model));
    const qsizetype inBoth = contract.indexOf(u"千分之五"_s) + 1;
    const qsizetype onlyInClause = contract.indexOf(u"每逾期一日"_s);
    EXPECT_EQ(model.rowAtContractPosition(inBoth), rowOf(model, u"f3"_s));
    EXPECT_EQ(model.rowAtContractPosition(onlyInClause), rowOf(model, u"l1"_s));
    EXPECT_EQ(model.rowAtContractPosition(contract.indexOf(u"第一条"_s)), -1);
    model.setStageFilter(AuditStage::legal);
    EXPECT_EQ(model.rowAtContractPosition(inBoth), rowOf(model, u"l1"_s));
}

// Going on to another review before the first has been located: only the second one ever
// shows, however late the first run ends. Destroying the model mid-run is safe as well.
TEST(FindingsViewModel, aNewerReviewDropsTheOlderRun)
{
    // A long contract makes the first run slow enough to still be running.
    QString longContract;
    while (longContract.size() < 600000)
        longContract += contract;
    ReviewOutputs other;
    other.businessAudit = header + u"| 1 | 争议解决 | “提交甲方所在地人民法院诉讼解决” | 不利 | 仲裁 | 高 |\n"_s;

    FindingsViewModel model;
    QList<QStringList> shown;
    QObject::connect(&model, &FindingsViewModel::rowsChanged, &model,
                     [&] { shown.append(keys(model, allRows(model))); });
    model.setReview(review(), longContract);
    model.setReview(review(other), contract);
    ASSERT_TRUE(ready(model));
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(keys(model, allRows(model)), QStringList{u"b1"_s});
    EXPECT_EQ(model.contractText(), contract);
    for (const QStringList &rows : std::as_const(shown))
        EXPECT_TRUE(rows.isEmpty() || rows == QStringList{u"b1"_s}) << rows.join(u',').toStdString();

    auto doomed = std::make_unique<FindingsViewModel>();
    doomed->setReview(review(), longContract);
    doomed.reset();
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
}

// The results view may hand the same review again whenever it refreshes: nothing is located
// again and the user's selection and filters stay. Another review starts unfiltered.
TEST(FindingsViewModel, theSameReviewAgainKeepsTheSelectionAnotherStartsUnfiltered)
{
    FindingsViewModel model;
    const ReviewResult first = review();
    model.setReview(first, contract);
    ASSERT_TRUE(ready(model));
    model.setLevelFilter(RiskLevel::high);
    model.setCurrentRow(rowOf(model, u"b2"_s));

    QSignalSpy states(&model, &FindingsViewModel::stateChanged);
    model.setReview(first, QString(contract)); // an equal text, not the same string
    EXPECT_EQ(states.count(), 0);
    EXPECT_EQ(model.currentRow(), rowOf(model, u"b2"_s));

    model.setReview(review(), contract);
    EXPECT_EQ(model.state(), FindingsViewModel::State::locating);
    EXPECT_EQ(model.levelFilter(), std::nullopt);
    EXPECT_EQ(model.currentRow(), -1);
    ASSERT_TRUE(ready(model));
    EXPECT_EQ(model.visibleRows().size(), 8);
}

// An entry stored before this screen existed, read back from the history file: its findings
// are there. An entry whose audits hold no table is ready with no rows, and one that kept no
// contract text lists its findings without calling any of them missing.
TEST(FindingsViewModel, storedEntriesGetTheirFindings)
{
    HistoryRecord stored = completedRecord(u"采购合同.docx"_s, 1000.0);
    stored.reviewResult->outputs = audits();
    stored.contractText = contract;
    const std::optional<QList<HistoryRecord>> read = RecordJson::decodeHistory(RecordJson::encodeHistory({stored}));
    ASSERT_TRUE(read && read->size() == 1);

    FindingsViewModel model;
    model.setReview(*read->first().reviewResult, read->first().contractText.value_or(QString()));
    ASSERT_TRUE(ready(model));
    EXPECT_EQ(model.counts(), (FindingCounts{8, 5, 1, 2}));

    const HistoryRecord withoutTables = completedRecord(u"lease.pdf"_s, 1000.0);
    model.setReview(*withoutTables.reviewResult, *withoutTables.contractText);
    ASSERT_TRUE(ready(model));
    EXPECT_TRUE(model.rows().isEmpty());
    EXPECT_TRUE(model.hasContract());

    HistoryRecord withoutText = stored;
    withoutText.reviewResult->id = QUuid::createUuid();
    model.setReview(*withoutText.reviewResult, QString());
    ASSERT_TRUE(ready(model));
    EXPECT_FALSE(model.hasContract());
    EXPECT_EQ(model.counts(), (FindingCounts{8, 0, 0, 0}));
}
