#include "findingsview/FindingsView.h"
#include "core/L.h"
#include "findingsview/ContractTextView.h"
#include "findingsview/FindingsTableModel.h"
#include "support/SampleRecords.h"
#include "workflow/FindingsViewModel.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>
#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A contract as a Windows editor saves it (CRLF), long enough that a clause must be scrolled to.
QString lineBreaksOfWindows()
{
    QString text = u"第一条 合同标的\r\n1.1 甲方向乙方采购服务器共计10台，单价为人民币5万元。\r\n"_s;
    for (int i = 1; i <= 300; ++i)
        text += u"%1. 本项为通用约定，双方按诚实信用原则履行。\r\n"_s.arg(i);
    text += u"第二条 付款方式\r\n2.1 甲方应在验收合格后付款。\r\n"_s;
    for (int i = 301; i <= 600; ++i)
        text += u"%1. 本项为通用约定，双方按诚实信用原则履行。\r\n"_s.arg(i);
    text += u"第三条 违约责任\r\n3.1 乙方逾期交付的，每逾期一日，应按合同总价款的千分之五向甲方支付违约金。\r\n"_s;
    return text;
}

const QString header =
    u"| 序号 | 问题类型 | 原文表述 | 风险原因 | 修订建议 | 风险等级 |\n|---|---|---|---|---|---|\n"_s;

// In display order: b1 located (high), b2 not found (high), l1 approximate (medium), f1 located
// inside l1's passage (low).
ReviewResult audited()
{
    ReviewResult result = reviewResult(u"采购合同.docx"_s, 0);
    result.outputs.foundationAudit =
        header + u"| 1 | 数字表述 | “千分之五” | 未写明计算基数 | 写明以合同总价款为基数 | 🔵 低 |\n"_s;
    result.outputs.businessAudit =
        header + u"| 1 | 付款期限不明 | 第2.1条“甲方应在验收合格后付款” | 未约定付款期限 | 明确为验收合格后30日内 | "
                 "🔴 高 |\n"
                 "| 2 | 交付条款 | “乙方应于合同签订后15日内交货” | 合同未约定交付时间 | 增加交付期限 | 🔴 高 |\n"_s;
    result.outputs.legalAudit =
        header + u"| 1 | 违约责任 | 第3.1条“乙方逾期交付的，每逾期一天，应按合同总价款的千分之五向甲方支付违约金” | "
                 "违约金标准偏低 | 提高至千分之十 | 🟡 中 |\n"_s;
    return result;
}

struct Span {
    qsizetype start = 0;
    qsizetype end = 0;
    friend bool operator==(const Span &, const Span &) = default;
};

class FindingsViewTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        view = std::make_unique<FindingsView>(model);
        view->resize(1280, 760);
        view->show();
        QApplication::setActiveWindow(view.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    }

    void TearDown() override
    {
        view.reset();
        L::current = AppLanguage::chinese;
    }

    void show(const ReviewResult &result, const QString &text)
    {
        model.setReview(result, text);
        ASSERT_TRUE(QTest::qWaitFor([&] { return model.state() == FindingsViewModel::State::ready; }, 20000));
    }

    template <typename T = QWidget> T *find(const QString &name) const
    {
        T *found = view->findChild<T *>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }

    QTableView *table() const { return view->table(); }
    ContractTextView *text() const { return view->contractView(); }
    QWidget *page() const { return find<QStackedWidget>(u"findingsPages"_s)->currentWidget(); }
    QString label(const QString &name) const { return find<QLabel>(name)->text(); }
    bool shown(const QString &name) const { return find(name)->isVisibleTo(view.get()); }

    int rowOf(const QString &type) const
    {
        for (int i = 0; i < model.rows().size(); ++i) {
            if (model.rows()[i].finding.type == type)
                return i;
        }
        return -1;
    }
    // The passages marked strongly (the selected finding) and lightly, as the text draws them.
    QList<Span> marks(bool strong) const
    {
        QList<Span> found;
        for (const QTextEdit::ExtraSelection &selection : text()->extraSelections()) {
            if ((selection.format.background().color().alphaF() > 0.3) == strong)
                found.append({selection.cursor.selectionStart(), selection.cursor.selectionEnd()});
        }
        return found;
    }
    Span spanOf(const QString &quote) const
    {
        const qsizetype start = contract.indexOf(quote);
        return {start, start + quote.size()};
    }
    // The line of `position` lies in the middle third of the contract's viewport.
    bool centred(qsizetype position) const
    {
        QTextCursor cursor(text()->document());
        cursor.setPosition(int(position));
        const int y = text()->cursorRect(cursor).center().y();
        const int height = text()->viewport()->height();
        return y > height / 3 && y < height * 2 / 3;
    }
    // The name a screen reader reads for a row's first cell. The table's interface is made anew,
    // as a running screen reader's is told of each model reset (the offscreen platform has none
    // running, so the cached cells would keep their reset indices).
    QString accessibleRowName(int tableRow) const
    {
        if (QAccessibleInterface *old = QAccessible::queryAccessibleInterface(table()))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(old));
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(table());
        if (!face || !face->tableInterface())
            return QString();
        QAccessibleInterface *cell = face->tableInterface()->cellAt(tableRow, 0);
        return cell ? cell->text(QAccessible::Name) : QString();
    }

    const QString contract = lineBreaksOfWindows();
    FindingsViewModel model;
    std::unique_ptr<FindingsView> view;
};

} // namespace

// Down and Enter, as a person goes through the list: the selected finding's passage is drawn
// strongly and brought to the middle of the contract, the others stay lightly marked; a finding
// not in the contract says so above the text and marks nothing.
TEST_F(FindingsViewTest, keyboardSelectionRevealsTheClauseOrSaysItIsMissing)
{
    EXPECT_EQ(page()->objectName(), u"findingsMessagePage"_s);
    model.setReview(audited(), contract);
    EXPECT_EQ(page()->objectName(), u"findingsBusyPage"_s);
    EXPECT_EQ(label(u"findingsBusyPageHeadline"_s), u"正在定位原文…"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.state() == FindingsViewModel::State::ready; }, 20000));
    EXPECT_EQ(page()->objectName(), u"findingsContentPage"_s);
    EXPECT_EQ(label(u"findingsHeader"_s), u"4 项问题 · 2 项已定位 · 1 项近似 · 1 项未找到"_s);
    EXPECT_EQ(marks(false).size(), 3);
    EXPECT_TRUE(marks(true).isEmpty());
    EXPECT_FALSE(shown(u"contractNotice"_s));

    // Coming into the list shows its first finding; Down goes on to the next.
    const Span payment = spanOf(u"甲方应在验收合格后付款"_s);
    table()->setFocus();
    EXPECT_EQ(model.currentRow(), rowOf(u"付款期限不明"_s));
    EXPECT_EQ(marks(true), QList<Span>{payment});
    EXPECT_TRUE(centred(payment.start));

    QTest::keyClick(table(), Qt::Key_Down);
    EXPECT_EQ(model.currentRow(), rowOf(u"交付条款"_s));
    EXPECT_TRUE(marks(true).isEmpty());
    EXPECT_TRUE(shown(u"contractNotice"_s));
    EXPECT_EQ(label(u"contractMessage"_s), u"合同中未找到这段原文。"_s);

    // Back up, read elsewhere, and Enter brings the clause back.
    QTest::keyClick(table(), Qt::Key_Up);
    text()->verticalScrollBar()->setValue(text()->verticalScrollBar()->maximum());
    EXPECT_FALSE(centred(payment.start));
    QTest::keyClick(table(), Qt::Key_Return);
    EXPECT_TRUE(centred(payment.start));
    EXPECT_EQ(text()->textCursor().position(), payment.start);
    EXPECT_EQ(marks(true), QList<Span>{payment});
    EXPECT_FALSE(shown(u"contractNotice"_s));
    EXPECT_EQ(table()->currentIndex().row(), 0);

    // The approximate one is marked too, and says how it matched.
    QTest::keyClick(table(), Qt::Key_Down);
    QTest::keyClick(table(), Qt::Key_Down);
    EXPECT_EQ(model.currentRow(), rowOf(u"违约责任"_s));
    const Span clause = spanOf(u"乙方逾期交付的，每逾期一日，应按合同总价款的千分之五向甲方支付违约金"_s);
    EXPECT_EQ(marks(true), QList<Span>{clause});
    EXPECT_EQ(label(u"contractMessage"_s), u"这段原文与合同略有出入，已标出最接近的段落。"_s);
}

// A click on a marked passage selects its finding in the list without moving the text; where
// two passages overlap, the shorter one is the finding clicked.
TEST_F(FindingsViewTest, clickingAMarkSelectsItsFinding)
{
    show(audited(), contract);
    const Span number = spanOf(u"千分之五"_s);
    text()->reveal(number.start);
    const int scrolled = text()->verticalScrollBar()->value();

    const auto clickAt = [&](qsizetype position) {
        QTextCursor cursor(text()->document());
        cursor.setPosition(int(position));
        const QRect before = text()->cursorRect(cursor);
        cursor.setPosition(int(position) + 1);
        const QRect after = text()->cursorRect(cursor);
        // The middle of the character, then a little right of it: both are the character.
        QTest::mouseClick(text()->viewport(), Qt::LeftButton, {},
                          QPoint((before.x() + after.x()) / 2, before.center().y()));
    };

    clickAt(number.start + 1);
    EXPECT_EQ(model.currentRow(), rowOf(u"数字表述"_s));
    EXPECT_EQ(table()->currentIndex().row(), 3);
    EXPECT_EQ(marks(true), QList<Span>{number});
    EXPECT_EQ(text()->verticalScrollBar()->value(), scrolled);

    clickAt(contract.indexOf(u"每逾期一日"_s) + 2);
    EXPECT_EQ(model.currentRow(), rowOf(u"违约责任"_s));
    EXPECT_EQ(table()->currentIndex().row(), 2);

    // Unmarked text leaves the selection as it is.
    clickAt(contract.indexOf(u"本项为通用约定"_s));
    EXPECT_EQ(model.currentRow(), rowOf(u"违约责任"_s));
}

// What a screen reader hears: each row's first cell names level, audit, type and status; every
// control has a name that holds its value. The language switches in place.
TEST_F(FindingsViewTest, rowsAndControlsAreNamedAndFollowTheLanguage)
{
    show(audited(), contract);
    EXPECT_EQ(accessibleRowName(0), u"高 · 业务条款 · 付款期限不明 · 原文已定位"_s);
    EXPECT_EQ(accessibleRowName(1), u"高 · 业务条款 · 交付条款 · 合同中未找到"_s);
    EXPECT_EQ(accessibleRowName(2), u"中 · 法律条款 · 违约责任 · 近似匹配"_s);

    for (QWidget *control : view->findChildren<QWidget *>()) {
        if (control->focusPolicy() == Qt::NoFocus || !control->isVisibleTo(view.get()) ||
            control->inherits("QScrollBar") || control->inherits("QAbstractButton") ||
            control->parentWidget()->inherits("QAbstractSpinBox"))
            continue;
        const QString name = QAccessible::queryAccessibleInterface(control)->text(QAccessible::Name);
        EXPECT_FALSE(control->objectName().isEmpty()) << control->metaObject()->className();
        EXPECT_FALSE(name.isEmpty()) << control->objectName().toStdString();
    }
    auto *level = find<QComboBox>(u"findingsLevelFilter"_s);
    level->setCurrentIndex(level->findData(int(RiskLevel::high)));
    EXPECT_EQ(level->accessibleName(), u"风险等级：高风险"_s);
    EXPECT_EQ(table()->model()->rowCount(), 2);
    EXPECT_EQ(label(u"findingsHeader"_s), u"4 项问题 · 2 项已定位 · 1 项近似 · 1 项未找到 · 显示 2 项"_s);
    find<QLineEdit>(u"findingsSearchField"_s)->setText(u"仲裁"_s);
    EXPECT_TRUE(shown(u"findingsNoMatch"_s));
    find<QLineEdit>(u"findingsSearchField"_s)->clear();
    table()->setFocus();
    QTest::keyClick(table(), Qt::Key_Down);
    EXPECT_EQ(model.currentRow(), rowOf(u"交付条款"_s));

    L::current = AppLanguage::english;
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(view.get(), &change);
    EXPECT_EQ(label(u"findingsHeader"_s), u"4 findings · 2 located · 1 approximate · 1 not found · 2 shown"_s);
    EXPECT_EQ(level->accessibleName(), u"Risk level: High risk"_s);
    EXPECT_EQ(accessibleRowName(0), u"High · Business Terms · 付款期限不明 · Located"_s);
    EXPECT_EQ(table()->model()->index(1, FindingsTableModel::statusColumn).data().toString(),
              u"Not found in contract"_s);
    EXPECT_EQ(label(u"contractMessage"_s), u"This quote was not found in the contract."_s);
    EXPECT_EQ(model.currentRow(), rowOf(u"交付条款"_s)) << "the selection stays";
}

// Audits without a table show a plain empty state; an entry that kept no contract text lists its
// findings and says why none is located.
TEST_F(FindingsViewTest, emptyAuditsAndAMissingContractSayWhatIsThere)
{
    const HistoryRecord plain = completedRecord(u"lease.pdf"_s, 1000.0);
    show(*plain.reviewResult, *plain.contractText);
    EXPECT_EQ(page()->objectName(), u"findingsEmptyPage"_s);
    EXPECT_EQ(label(u"findingsEmptyPageHeadline"_s), u"审核结果中没有可解析的问题表格。"_s);
    L::current = AppLanguage::english;
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(view.get(), &change);
    EXPECT_EQ(label(u"findingsEmptyPageHeadline"_s), u"The audit answers hold no table of findings."_s);
    L::current = AppLanguage::chinese;
    QCoreApplication::sendEvent(view.get(), &change);

    show(audited(), QString());
    EXPECT_EQ(page()->objectName(), u"findingsContentPage"_s);
    EXPECT_EQ(label(u"findingsHeader"_s), u"4 项问题 · 未保存合同原文，无法定位"_s);
    EXPECT_TRUE(shown(u"contractNotice"_s));
    EXPECT_EQ(accessibleRowName(1), u"高 · 业务条款 · 交付条款 · 无合同原文"_s);
    EXPECT_TRUE(text()->extraSelections().isEmpty());
}
