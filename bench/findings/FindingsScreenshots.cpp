// findings_screenshots <folder>: PNGs of the findings screen in Chinese and English: a located,
// an approximate and a missing quote selected, a filter that matches nothing, the busy, empty and
// no-contract states, and a dark palette.
#include "core/L.h"
#include "findingsview/ContractTextView.h"
#include "findingsview/FindingsView.h"
#include "workflow/AmendmentsViewModel.h"
#include "workflow/FindingsViewModel.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Pairs a contract text with a review whose audit outputs are markdown tables quoting that text,
// so the findings screen can try to place each quote in the contract.
struct Sample {
    QString contract;
    ReviewResult review;
};

// Builds numbered boilerplate clauses from `from` to `from + count - 1`. For example, filler(true,
// 1, 6) gives clauses 1 to 6. The padding spreads the articles apart so that selecting a finding
// has to scroll the contract view.
QString filler(bool chinese, int from, int count)
{
    QString text;
    for (int i = from; i < from + count; ++i) {
        text +=
            chinese
                ? u"%1. 双方应按照诚实信用原则履行本合同约定的各项义务，任何一方不得擅自变更或解除本合同。\n"_s.arg(i)
                : u"%1. Each party shall perform its obligations under this Agreement in good faith and "
                  "shall not amend or terminate it without the other party's written consent.\n"_s.arg(i);
    }
    return text;
}

// The quotes are chosen for each locating case. Article 4.1 is quoted with 一天 where the contract
// says 一日, which gives an approximate match. The 45-day delivery quote does not appear anywhere in
// the contract, so it is not found. The confidentiality finding quotes 无, which leaves it with no
// quote.
Sample chineseSample()
{
    Sample sample;
    sample.contract = u"设备采购合同\n\n甲方（采购方）：华东精密制造有限公司\n乙方（供应方）：北辰智能装备有限公司\n\n"
                      "第一条 合同标的\n1.1 甲方向乙方采购数控加工中心共计10台，单价为人民币58万元。\n"_s +
                      filler(true, 1, 6) +
                      u"第二条 付款方式\n2.1 甲方应在验收合格后付款。\n"
                      "2.2 剩余百分之五作为质量保证金，于质保期满后无息退还。\n"_s +
                      filler(true, 7, 8) +
                      u"第三条 交付与验收\n3.1 乙方应将设备运至甲方指定地点，并负责安装调试。\n"
                      "3.2 验收标准以双方另行确认的技术协议为准。\n"_s +
                      filler(true, 15, 8) +
                      u"第四条 违约责任\n4.1 乙方逾期交付的，每逾期一日，应按合同总价款的千分之五向甲方支付违约金。\n"
                      "4.2 任何一方违约的，应向守约方支付违约金，违约金不足以弥补损失的，应赔偿实际损失。\n"_s +
                      filler(true, 23, 8) +
                      u"第五条 争议解决\n因本合同引起的争议，提交甲方所在地人民法院诉讼解决。\n"_s;
    // Every audit output uses the same six-column header, so all three tables share one column
    // order.
    const QString header =
        u"| 序号 | 问题类型 | 原文表述 | 风险原因 | 修订建议 | 风险等级 |\n|---|---|---|---|---|---|\n"_s;
    ReviewResult &review = sample.review;
    review.id = QUuid::createUuid();
    review.outputs.foundationAudit =
        header +
        u"| 1 | 文本准确性 | 第1.1条“单价为人民币58万元” | 未写明单价是否含税、含运费 | "
        "写明“含13%增值税及运输、安装费用” | 🟡 中 |\n"
        "| 2 | 数字表述 | “千分之五” | 未写明违约金的计算基数是否含税 | 写明以合同总价款（含税）为基数 | 🔵 低 |\n"_s;
    review.outputs.businessAudit =
        header +
        u"| 1 | 付款期限不明 | 第2.1条“甲方应在验收合格后付款” | 未约定付款期限，乙方回款无保障，"
        "甲方亦可能被主张逾期付款 | 明确为“验收合格且收到发票后30日内” | 🔴 高 |\n"
        "| 2 | 交付期限缺失 | “乙方应于合同签订后45日内交货” | 合同未约定交付时间，逾期交付的违约责任无法适用 | "
        "增加具体交付日期及分批交付安排 | 🔴 高 |\n"
        "| 3 | 验收标准 | 第3.2条“验收标准以双方另行确认的技术协议为准” | 技术协议尚未签署，验收标准处于空白 | "
        "将技术协议作为合同附件同时签署 | 🟡 中 |\n"_s;
    review.outputs.legalAudit =
        header +
        u"| 1 | 违约责任 | 第4.1条“乙方逾期交付的，每逾期一天，应按合同总价款的千分之五向甲方支付违约金” | "
        "违约金标准偏低，且未设上限与解除权 | 增加逾期超过30日时甲方的解除权 | 🟡 中 "
        "|\n"
        "| 2 | 争议解决 | 第五条“提交甲方所在地人民法院诉讼解决” | 管辖约定对乙方不利 | 可协商改为仲裁 | 🔵 低 |\n"
        "| 3 | 保密条款 | 无 | 合同缺少保密条款，技术资料可能外泄 | 增加保密条款及违约责任 | 🔴 高 |\n"_s;
    return sample;
}

// Mirrors the Chinese sample. Article 4.1 is quoted with "liquidated damage" where the contract
// says "damages", and the delivery quote is absent from the contract.
Sample englishSample()
{
    Sample sample;
    sample.contract = u"EQUIPMENT PURCHASE AGREEMENT\n\nBuyer: Eastfield Precision Manufacturing Ltd.\n"
                      "Seller: Northstar Automation Inc.\n\n"
                      "Article 1 Subject Matter\n1.1 The Buyer purchases ten CNC machining centres at a unit price "
                      "of USD 82,000.\n"_s +
                      filler(false, 1, 6) +
                      u"Article 2 Payment\n2.1 The Buyer shall pay after acceptance.\n"
                      "2.2 Five percent of the price is retained as a quality deposit and returned without "
                      "interest at the end of the warranty period.\n"_s +
                      filler(false, 7, 8) +
                      u"Article 3 Delivery and Acceptance\n3.1 The Seller shall deliver the equipment to the site the "
                      "Buyer designates and install it.\n3.2 Acceptance criteria follow a technical agreement to be "
                      "confirmed separately by the parties.\n"_s +
                      filler(false, 15, 8) +
                      u"Article 4 Liability\n4.1 For each day of late delivery the Seller shall pay the Buyer "
                      "liquidated damages of 0.5% of the total contract price.\n"_s +
                      filler(false, 23, 8) +
                      u"Article 5 Disputes\nAny dispute arising from this Agreement shall be submitted to the courts "
                      "where the Buyer is located.\n"_s;
    const QString header = u"| No. | Issue Type | Original Text | Risk Reason | Amendment Suggestion | Risk Level |\n"
                           "|---|---|---|---|---|---|\n"_s;
    ReviewResult &review = sample.review;
    review.id = QUuid::createUuid();
    review.outputs.foundationAudit =
        header + u"| 1 | Price terms | Article 1.1 \"at a unit price of USD 82,000\" | Does not say whether taxes "
                 "and freight are included | State \"including VAT, freight and installation\" | 🟡 Medium |\n"_s;
    review.outputs.businessAudit =
        header + u"| 1 | Payment term unclear | Article 2.1 \"The Buyer shall pay after acceptance\" | No payment "
                 "deadline | Pay within 30 days of acceptance and invoice | 🔴 High |\n"
                 "| 2 | Delivery date missing | \"The Seller shall deliver within 45 days of signing\" | The "
                 "agreement sets no delivery date | Add a delivery date and schedule | 🔴 High |\n"_s;
    review.outputs.legalAudit =
        header + u"| 1 | Liquidated damages | Article 4.1 \"For each day of late delivery the Seller shall pay "
                 "the Buyer liquidated damage of 0.5% of the total contract price\" | No cap and no right to "
                 "terminate | Add a termination right after 30 days | 🟡 Medium |\n"
                 "| 2 | Jurisdiction | Article 5 \"submitted to the courts where the Buyer is located\" | "
                 "Unfavourable forum for the Seller | Consider arbitration | 🔵 Low |\n"
                 "| 3 | Confidentiality | N/A | No confidentiality clause | Add one with remedies | 🔴 High |\n"_s;
    return sample;
}

// The default 150 ms wait lets pending repaints and timers run before the grab. A wait of 0
// captures the window as it is at that moment. A failed write is only printed, and the remaining
// shots still run.
void save(QWidget &view, const QString &folder, const QString &name, int waitMs = 150)
{
    if (waitMs > 0)
        QTest::qWait(waitMs);
    const QString path = folder + u'/' + name + u".png"_s;
    if (!view.grab().save(path))
        std::printf("could not write %s\n", qPrintable(path));
    else
        std::printf("%s\n", qPrintable(path));
}

// Polls until the model leaves the locating state. It gives up after 20 s and returns false.
bool ready(const FindingsViewModel &model)
{
    return QTest::qWaitFor([&] { return model.state() != FindingsViewModel::State::locating; }, 20000);
}

// Returns the index of the first row whose finding type starts with `prefix`, or -1 when no row
// matches.
int rowOfType(const FindingsViewModel &model, const QString &prefix)
{
    for (int i = 0; i < model.rows().size(); ++i) {
        if (model.rows()[i].finding.type.startsWith(prefix))
            return i;
    }
    return -1;
}

// The order of steps matters. The busy shot comes straight after setReview. The row selections
// come before the filters, which would otherwise hide those rows. The no-contract and empty shots
// come last because each replaces the review.
void shoot(const QString &folder, const QString &language, const Sample &sample)
{
    FindingsViewModel model;
    // Amendments kept in memory only: no application state behind them here.
    AmendmentsViewModel amendments(nullptr);
    amendments.setReview(sample.review);
    // As the results card holds it: a margin around the screen.
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(16, 16, 16, 16);
    auto *findings = new FindingsView(model, &amendments, &window);
    layout->addWidget(findings);
    FindingsView &view = *findings;
    window.resize(1280, 800);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        std::printf("the window was not shown\n");

    // Starts locating the quotes. The busy shot is saved with no wait so that it catches the
    // locating state.
    model.setReview(sample.review, sample.contract);
    save(window, folder, language + u"-busy"_s, 0);
    if (!ready(model))
        return;
    // The table gets focus so the selected row is drawn as it is in a focused table.
    view.table()->setFocus();
    model.setCurrentRow(model.visibleRows().first());
    save(window, folder, language + u"-located"_s);
    // The first finding amended (a few words changed), then accepted.
    if (const FindingRow *first = model.currentFinding()) {
        // When the first finding's passage cannot be placed in the contract, the amended and
        // accepted shots are skipped.
        if (const std::optional<QuoteLocation> passage = AmendmentsViewModel::passageOf(*first, sample.contract)) {
            // The replacement is the located passage with a phrase inserted at its middle and up
            // to two leading characters removed.
            QString replacement = sample.contract.mid(passage->start, passage->length);
            replacement.insert(replacement.size() / 2,
                               language == u"zh"_s ? u"（经双方书面确认）"_s : u" (as agreed in writing) "_s);
            // The size is read after the insertion. For example, a 12-character passage plus the
            // 9-character Chinese phrase gives 21 characters. Then 21 / 4 = 5 and min(2, 5) = 2,
            // so two characters are removed. A 4-character passage grown to 5 has 5 / 4 = 1, so
            // only one character is removed.
            replacement.remove(0, qMin<qsizetype>(2, replacement.size() / 4));
            amendments.amend(*first, sample.contract, replacement);
            save(window, folder, language + u"-amended"_s);
            // The amendment under the finding, which the detail pane scrolls to.
            if (QWidget *panel = view.findChild<QWidget *>(u"amendmentPanel"_s))
                panel->grab().save(folder + u'/' + language + u"-amendment-panel.png"_s);
            amendments.acceptAll();
            save(window, folder, language + u"-amendment-accepted"_s);
        }
    }
    // The list at twice the size, to judge colours and cut words.
    QTest::qWait(50);
    // Grabs only the table and saves it at double size with smoothing.
    const QPixmap list = view.table()->grab();
    list.scaled(list.size() * 2, Qt::KeepAspectRatio, Qt::SmoothTransformation)
        .save(folder + u'/' + language + u"-list-zoomed.png"_s);

    const bool chinese = language == u"zh"_s;
    // 交付期限 and Delivery match only the delivery finding. Its quote is absent from the contract,
    // which gives the not-found shot.
    model.setCurrentRow(rowOfType(model, chinese ? u"交付期限"_s : u"Delivery"_s));
    save(window, folder, language + u"-not-found"_s);
    // 违约责任 and Liquidated match only the Article 4.1 finding, whose quote differs slightly from
    // the contract.
    model.setCurrentRow(rowOfType(model, chinese ? u"违约责任"_s : u"Liquidated"_s));
    save(window, folder, language + u"-approximate"_s);
    // The confidentiality finding quotes 无 or N/A, so no passage is highlighted.
    model.setCurrentRow(rowOfType(model, chinese ? u"保密"_s : u"Confidential"_s));
    save(window, folder, language + u"-no-quote"_s);

    // Selects the combo entry whose data equals the high risk level.
    auto *level = view.findChild<QComboBox *>(u"findingsLevelFilter"_s);
    level->setCurrentIndex(level->findData(int(RiskLevel::high)));
    save(window, folder, language + u"-filtered"_s);
    // The level filter stays on high. The search term occurs only in the low-risk jurisdiction
    // finding's suggestion, so no row passes both filters.
    view.findChild<QLineEdit *>(u"findingsSearchField"_s)->setText(chinese ? u"仲裁"_s : u"arbitration"_s);
    save(window, folder, language + u"-no-match"_s);

    // Keeps the same findings but passes an empty contract, which gives the no-contract state.
    ReviewResult withoutText = sample.review;
    withoutText.id = QUuid::createUuid();
    model.setReview(withoutText, QString());
    // The result of ready is ignored, so the shot is saved even on timeout.
    ready(model);
    save(window, folder, language + u"-no-contract"_s);

    // Only the foundation output is set, and it holds prose with no table, so the review yields
    // the empty state.
    ReviewResult plain;
    plain.id = QUuid::createUuid();
    plain.outputs.foundationAudit =
        chinese ? u"合同结构完整，未发现基础性问题。"_s : u"No foundational issues found."_s;
    model.setReview(plain, sample.contract);
    ready(model);
    save(window, folder, language + u"-empty"_s);
}

} // namespace

// With no folder given it prints usage and exits 2. Otherwise it creates the folder, including its
// parents, before any shot is written.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::printf("usage: findings_screenshots <folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);

    // The language is set before each run so that the view's texts match that sample's language
    // and the file prefix.
    L::current = AppLanguage::chinese;
    shoot(folder, u"zh"_s, chineseSample());
    L::current = AppLanguage::english;
    shoot(folder, u"en"_s, englishSample());

    // A dark palette, Chinese.
    L::current = AppLanguage::chinese;
    // The palette is set only after both light runs, so those shots keep the default palette.
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(30, 30, 32));
    dark.setColor(QPalette::WindowText, QColor(235, 235, 240));
    dark.setColor(QPalette::Base, QColor(22, 22, 24));
    dark.setColor(QPalette::AlternateBase, QColor(38, 38, 42));
    dark.setColor(QPalette::Text, QColor(235, 235, 240));
    dark.setColor(QPalette::Button, QColor(44, 44, 48));
    dark.setColor(QPalette::ButtonText, QColor(235, 235, 240));
    dark.setColor(QPalette::PlaceholderText, QColor(150, 150, 158));
    dark.setColor(QPalette::Highlight, QColor(10, 132, 255));
    QApplication::setPalette(dark);
    {
        const Sample sample = chineseSample();
        FindingsViewModel model;
        FindingsView view(model);
        view.resize(1280, 800);
        view.show();
        if (!QTest::qWaitForWindowExposed(&view))
            std::printf("the window was not shown\n");
        model.setReview(sample.review, sample.contract);
        if (ready(model)) {
            model.setCurrentRow(rowOfType(model, u"违约责任"_s));
            save(view, folder, u"zh-dark"_s);
        }
    }
    return 0;
}
