#include "UiTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QInputMethodEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// A stored review whose business audit quotes one passage of its contract and one that is not in it.
HistoryRecord reviewWithTwoFindings()
{
    HistoryRecord record = finishedReview(760000400);
    record.reviewResult->outputs.businessAudit =
        u"| 序号 | 问题类型 | 原文表述 | 风险原因 | 修订建议 | 风险等级 |\n|---|---|---|---|---|---|\n"
        "| 1 | 付款期限 | “甲方应在验收合格后付款” | 未约定期限 | 写明30日内 | 🔴 高 |\n"
        "| 2 | 交付 | “乙方应于签订后15日内交货” | 未约定交付 | 增加期限 | 🟡 中 |\n"_s;
    record.contractText = u"第一条 标的\n第二条 付款\n2.1 甲方应在验收合格后付款。\n"_s;
    return record;
}

} // namespace

class AmendmentTest : public ScreenTest
{
public:
    QString rowState(QTableView *table, int row) const
    {
        return table->model()->index(row, FindingsTableModel::amendmentColumn).data().toString();
    }
};

// A finding amended by hand: the editor opens with the passage, the detail shows only what
// changed, Accept marks the row, and the amendment is still there after a restart. A finding whose
// passage is not in the contract cannot be amended.
TEST_F(AmendmentTest, aFindingIsAmendedByHandAcceptedAndKept)
{
    restartWith({reviewWithTwoFindings()});
    QTableView *table = openFindings();
    ASSERT_NE(table, nullptr);
    clickRow(table, 0);
    auto *amend = find<QPushButton>(u"amendButton"_s);
    ASSERT_TRUE(amend->isVisible());
    EXPECT_EQ(amend->text(), u"修改此条"_s);
    ASSERT_TRUE(amend->isEnabled());

    amend->click();
    QDialog *editor = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (editor = view->window()->findChild<QDialog *>(u"amendmentEditor"_s)); }));
    auto *field = editor->findChild<QPlainTextEdit *>(u"amendmentEditorField"_s);
    EXPECT_EQ(field->toPlainText(), u"甲方应在验收合格后付款"_s);
    field->moveCursor(QTextCursor::End);
    for (int i = 0; i < 2; ++i)
        QTest::keyClick(field, Qt::Key_Left);
    // Typed as a Chinese input method gives it: the composed words committed at the cursor.
    QInputMethodEvent typed;
    typed.setCommitString(u"三十日内"_s);
    QApplication::sendEvent(field, &typed);
    EXPECT_EQ(field->toPlainText(), u"甲方应在验收合格后三十日内付款"_s);
    editor->findChild<QPushButton *>(u"amendmentSaveButton"_s)->click();

    auto *change = find<QLabel>(u"amendmentChange"_s);
    EXPECT_TRUE(waitUntil([&] { return change->accessibleName() == u"修改：加入“三十日内”"_s; }))
        << change->accessibleName().toStdString();
    EXPECT_TRUE(change->text().contains(u">三十日内</u>"_s)) << change->text().toStdString();
    EXPECT_FALSE(change->text().contains(u"<s"_s));
    EXPECT_EQ(text(u"amendmentState"_s), u"状态：待定"_s);
    EXPECT_EQ(rowState(table, 0), u"待定"_s);
    EXPECT_EQ(find<QPushButton>(u"amendButton"_s)->text(), u"编辑修改"_s);

    find<QPushButton>(u"acceptAmendmentButton"_s)->click();
    EXPECT_EQ(text(u"amendmentState"_s), u"状态：已接受"_s);
    EXPECT_EQ(rowState(table, 0), u"已接受"_s);
    EXPECT_FALSE(find<QPushButton>(u"acceptAmendmentButton"_s)->isEnabled());
    EXPECT_FALSE(visible(u"acceptAllAmendmentsButton"_s));
    EXPECT_TRUE(table->model()
                    ->index(0, FindingsTableModel::levelColumn)
                    .data(Qt::AccessibleTextRole)
                    .toString()
                    .endsWith(u" · 修改已接受"_s));

    // The passage that is not in the contract.
    clickRow(table, 1);
    EXPECT_FALSE(find<QPushButton>(u"amendButton"_s)->isEnabled());
    EXPECT_EQ(find<QLabel>(u"amendmentChange"_s)->accessibleName(), u"合同中未找到此条原文，无法修改。"_s);

    // Quit once it is on disk, and start again over what the file holds.
    ASSERT_TRUE(restartOverStoredHistory("三十日内"));
    table = openFindings();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(rowState(table, 0), u"已接受"_s);
    clickRow(table, 0);
    EXPECT_EQ(text(u"amendmentState"_s), u"状态：已接受"_s);
}

// Draft Amendments asks the review model once for the findings listed (with the review's stance);
// what it drafts becomes pending amendments, what it leaves out is said, and a failed request can
// be sent again.
TEST_F(AmendmentTest, theModelDraftsAmendmentsForTheListedFindings)
{
    HistoryRecord record = reviewWithTwoFindings();
    record.reviewResult->reviewPosition = u"作为乙方（供应商）"_s;
    restartWith({record});
    QTableView *table = openFindings();
    ASSERT_NE(table, nullptr);

    fake.setHandler([](const FakeChatService::Request &) {
        return FakeChatService::Response::json(500, R"({"error": {"message": "busy"}})");
    });
    auto *draft = find<QPushButton>(u"draftAmendmentsButton"_s);
    ASSERT_TRUE(draft->isEnabled());
    draft->click();
    ASSERT_TRUE(waitUntil([&] { return visible(u"retryDraftsButton"_s); }));
    EXPECT_TRUE(text(u"draftStatusLabel"_s).startsWith(u"已起草 0 条修改；1 条未能起草（"_s))
        << text(u"draftStatusLabel"_s).toStdString();

    fake.setHandler([](const FakeChatService::Request &) {
        return FakeChatService::Response::completion(
            u"```json\n[{\"id\": 1, \"replacement\": \"甲方应在验收合格后三十日内付款\"},]\n```"_s);
    });
    const int before = fake.requestCount();
    find<QPushButton>(u"retryDraftsButton"_s)->click();
    ASSERT_TRUE(waitUntil([&] { return text(u"draftStatusLabel"_s).startsWith(u"已起草 1 条修改"_s); }))
        << text(u"draftStatusLabel"_s).toStdString();
    EXPECT_EQ(fake.requestCount(), before + 1);
    const QString prompt = fake.requests().last().lastUserContent();
    EXPECT_TRUE(prompt.contains(u"审核立场：作为乙方（供应商）"_s)) << prompt.toStdString();
    EXPECT_TRUE(prompt.contains(u"原文：甲方应在验收合格后付款"_s));
    // The finding whose passage is not in the contract is not sent.
    EXPECT_FALSE(prompt.contains(u"乙方应于签订后15日内交货"_s));
    EXPECT_EQ(rowState(table, 0), u"待定"_s);
    EXPECT_FALSE(visible(u"retryDraftsButton"_s));
    clickRow(table, 0);
    EXPECT_EQ(find<QLabel>(u"amendmentChange"_s)->accessibleName(), u"修改：加入“三十日内”"_s);
}

// With several rows selected (Ctrl and a click, as a person adds rows to a selection), Draft
// offers and sends just those; a single selected row is only the one being read.
TEST_F(AmendmentTest, severalSelectedFindingsAreDraftedAlone)
{
    HistoryRecord record = reviewWithTwoFindings();
    record.reviewResult->outputs.businessAudit += u"| 3 | 标的 | “第一条 标的” | 标的不明确 | 写明型号 | 🔵 低 |\n"_s;
    restartWith({record});
    QTableView *table = openFindings();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->model()->rowCount(), 3);
    auto *draft = find<QPushButton>(u"draftAmendmentsButton"_s);
    clickRow(table, 1);
    EXPECT_EQ(draft->text(), u"起草修改"_s);
    const QRect third = table->visualRect(table->model()->index(2, FindingsTableModel::typeColumn));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::ControlModifier, third.center());
    EXPECT_EQ(draft->text(), u"起草所选修改（2）"_s);

    fake.setHandler([](const FakeChatService::Request &) {
        return FakeChatService::Response::completion(u"[{\"id\": 1, \"replacement\": \"标的：服务器两台\"}]"_s);
    });
    const int before = fake.requestCount();
    draft->click();
    ASSERT_TRUE(waitUntil([&] { return text(u"draftStatusLabel"_s).startsWith(u"已起草 1 条修改"_s); }))
        << text(u"draftStatusLabel"_s).toStdString();
    EXPECT_EQ(fake.requestCount(), before + 1);
    const QString prompt = fake.requests().last().lastUserContent();
    EXPECT_TRUE(prompt.contains(u"原文：标的\n"_s)) << prompt.toStdString();
    EXPECT_FALSE(prompt.contains(u"甲方应在验收合格后付款"_s));
    EXPECT_EQ(rowState(table, 2), u"待定"_s);
    EXPECT_EQ(rowState(table, 0), QString());
}
