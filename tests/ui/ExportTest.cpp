#include "UiTestSupport.h"
#include "core/RecordJson.h"
#include "reporting/ReportingTestSupport.h"
#include "support/FileDialogDriver.h"
#include "support/FullFilesystem.h"

#include "documents/DocumentLoader.h"
#include "documents/DocxBodyText.h"
#include "exporting/ReportExporter.h"
#include "reporting/DocxRiskDots.h"
#include "reporting/ReportColours.h"
#include "reporting/WordBodies.h"
#include "reporting/ZipPackage.h"
#include "results/ExportPanel.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QInputMethodEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// A finished review whose audits hold findings tables, over a contract that holds one quote.
HistoryRecord reviewWithFindings()
{
    HistoryRecord record = finishedReview(760000300);
    record.title = u"采购合同"_s;
    ReviewResult &result = *record.reviewResult;
    result.documentName = u"采购合同.txt"_s;
    result.documentKind = DocumentKind::plainText;
    ReviewOutputs &o = result.outputs;
    o.mermaidFlowchart = u"```mermaid\nflowchart TD\n  A[甲方下单] --> B[乙方交付]\n  B --> C[甲方付款]\n```"_s;
    o.contractOverview = u"## 合同概要\n本合同为**货物采购**合同。\n\n1. 标的：办公设备\n2. 价款：十万元\n"_s;
    o.foundationAudit = u"### 主体\n双方主体信息完整。\n"_s;
    const QString header =
        u"| 序号 | 问题类型 | 原文表述 | 风险原因 | 修订建议 | 风险等级 |\n|---|---|---|---|---|---|\n"_s;
    o.businessAudit =
        header +
        u"| 1 | 付款期限不明 | “甲方应在验收合格后付款” | 未约定付款期限 | 写明验收后三十日内 | 🔴 高 |\n"
        "| 2 | 交付地点 | “乙方应送货至甲方仓库” | 合同中没有这句 | 补充交付地点 | 🟡 中 |\n"_s;
    o.legalAudit = u"- 争议解决条款完整。\n"_s;
    o.auditSummary = u"整体风险**中等**，建议补充付款期限。"_s;
    record.contractText = u"第一条 标的：办公设备。\n第二条 付款：甲方应在验收合格后付款。\n第三条 争议解决。\n"_s;
    return record;
}

class ExportTest : public ScreenTest
{
public:
    void SetUp() override
    {
        WorkflowTest::SetUp();
        state = start({reviewWithFindings()});
        EXPECT_TRUE(waitUntil([&] { return state->historyController().records().size() == 1; }));
        build();
        ASSERT_TRUE(waitUntil([&] { return model().status().result() != nullptr; }));
        view->workspace()->setSelectedTab(WorkspaceTab::results);
        out = home.path() + u"/out"_s;
        QDir().mkpath(out);
    }

    ExportPanel *panel() const { return find<ExportPanel>(u"exportPanel"_s); }

    // Export as a person does: the Export button's menu opened through the button's accessible
    // action (what a screen reader does), the format's entry clicked, the path typed into Qt's
    // save dialog; waits for the panel to say where the file went.
    // `inDialog` looks at the dialog before the path is typed.
    QString exportThroughDialog(const QString &actionName, const QString &fileName,
                                const std::function<void(QFileDialog *)> &inDialog = {})
    {
        auto *button = find<QPushButton>(u"exportButton"_s);
        QMenu *menu = button->menu();
        QAction *action = menu->findChild<QAction *>(actionName);
        EXPECT_NE(action, nullptr) << actionName.toStdString();
        if (!action)
            return {};
        // The open menu runs its own loop until an entry is chosen: the click comes from a timer.
        QTimer clicker;
        clicker.setInterval(20);
        QObject::connect(&clicker, &QTimer::timeout, menu, [&] {
            if (!menu->isVisible())
                return;
            clicker.stop();
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        });
        clicker.start();
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(button);
        EXPECT_TRUE(
            accessible->actionInterface()->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
        accessible->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
        EXPECT_FALSE(menu->isVisible());
        const QString path = out + u'/' + fileName;
        if (inDialog)
            inDialog(FileDialogDriver::visibleDialog());
        EXPECT_TRUE(FileDialogDriver::choose(path));
        EXPECT_TRUE(waitUntil([&] { return !models->exports().isRunning(); }));
        EXPECT_EQ(text(u"exportStatusLabel"_s), ReportExport::exportedText(QDir::toNativeSeparators(path)));
        EXPECT_TRUE(visible(u"openExportFolderButton"_s));
        return path;
    }

    // The PDF's text without white space: a table cell wraps its words across lines.
    static QString pdfText(const QString &path)
    {
        const ToolRun run = runTool(u"pdftotext"_s, {path, u"-"_s});
        EXPECT_TRUE(run.ok) << run.problem.toStdString();
        return QString::fromUtf8(run.output).remove(QRegularExpression(u"\\s+"_s));
    }

    QString out;
};

} // namespace

// The four exports of one review, each read back by a real reader: the PDF by pdftotext (the
// sections, the findings and the diagram's labels as text: drawn, not code), the Word report by
// LibreOffice and python-docx (sections, table, the diagram as a picture), the Markdown as text,
// and the annotated contract by LibreOffice with its comment anchored on the quoted clause.
TEST_F(ExportTest, theFourExportsHoldTheReviewAsShown)
{
    const QString pdf = exportThroughDialog(u"exportPdfAction"_s, u"report.pdf"_s);
    const QString shown = pdfText(pdf);
    for (QString expected :
         {u"采购合同 - 审核报告"_s, u"业务流程图"_s, u"合同概要"_s, u"货物采购"_s, u"基础审核"_s, u"审核概要"_s,
          u"问题清单"_s, u"原文已定位"_s, u"交付地点"_s, u"甲方付款"_s, u"乙方交付"_s})
        EXPECT_TRUE(shown.contains(expected.remove(u' '))) << expected.toStdString() << "\n" << shown.toStdString();
    EXPECT_FALSE(shown.contains(u"flowchart TD"_s));

    const QString docx = exportThroughDialog(u"exportDocxAction"_s, u"report.docx"_s);
    QString problem;
    const QStringList texts = convertWithOffice({docx}, u"txt:Text (encoded):UTF8"_s, u"txt"_s, out, &problem);
    ASSERT_EQ(texts.size(), 1) << problem.toStdString();
    QFile converted(texts.first());
    ASSERT_TRUE(converted.open(QIODevice::ReadOnly));
    const QString wordText = QString::fromUtf8(converted.readAll());
    for (const QString &expected :
         {u"合同概要"_s, u"货物采购"_s, u"法律条款"_s, u"争议解决条款完整"_s, u"付款期限不明"_s})
        EXPECT_TRUE(wordText.contains(expected)) << expected.toStdString();
    const QJsonObject inspected = runScript(u"docx_inspect.py"_s, {docx}, &problem);
    // The diagram's picture; the others are the risk levels' dots.
    QJsonArray images;
    for (const QJsonValue &image : inspected.value(u"images"_s).toArray()) {
        if (image[u"width"_s].toInteger() != DocxRiskDots::diameterEmu)
            images.append(image);
    }
    ASSERT_EQ(images.size(), 1) << problem.toStdString();
    // Drawn at its own size (three nodes, one above the other: taller than wide), not as a speck.
    const double width = images.first()[u"width"_s].toDouble();
    const double height = images.first()[u"height"_s].toDouble();
    EXPECT_GT(width, 50 * 9525);
    EXPECT_GT(height, width);
    EXPECT_FALSE(inspected.value(u"tables"_s).toArray().isEmpty());

    const QString markdown = exportThroughDialog(u"exportMarkdownAction"_s, u"report.md"_s);
    QFile md(markdown);
    ASSERT_TRUE(md.open(QIODevice::ReadOnly));
    const QString mdText = QString::fromUtf8(md.readAll());
    EXPECT_TRUE(mdText.contains(u"## 合同概要\n\n## 合同概要\n本合同为**货物采购**合同。"_s)) << mdText.toStdString();
    EXPECT_TRUE(mdText.contains(u"```mermaid\nflowchart TD\n"_s));

    const QString annotated = exportThroughDialog(u"exportAnnotatedAction"_s, u"annotated.docx"_s);
    const QJsonObject read = officeReading(annotated, out, &problem);
    const QJsonArray annotations = read.value(u"annotations"_s).toArray();
    ASSERT_EQ(annotations.size(), 1) << problem.toStdString();
    EXPECT_EQ(annotations.first().toObject().value(u"anchor"_s).toString(), u"甲方应在验收合格后付款"_s);
    EXPECT_EQ(annotations.first().toObject().value(u"author"_s).toString(), u"PactoraReview"_s);
    // The finding whose quote is not in the contract is listed at the end, not anchored.
    const QJsonArray paragraphs = read.value(u"paragraphs"_s).toArray();
    EXPECT_TRUE(paragraphs.last().toString().contains(u"补充交付地点"_s) ||
                QJsonDocument(paragraphs).toJson().contains("补充交付地点"));
}

// From a finding to a tracked change in the user's own Word file without leaving the window: the
// finding amended by hand and accepted, the contract exported with tracked changes through the save
// dialog (the comment choice on, as it starts), and the file read back. Accepted, it reads as the
// contract with the amendment; rejected, as the user's file; LibreOffice shows one deletion and one
// insertion of ours with the finding as a comment on the new clause; every other part of the
// user's file is copied as it was.
TEST_F(ExportTest, anAcceptedAmendmentBecomesATrackedChangeInACopyOfTheUsersDocx)
{
    const QString original = home.path() + u"/采购合同.docx"_s;
    const ToolRun made = runPython(u"make_contract_docx.py"_s, {original});
    ASSERT_TRUE(made.ok) << made.problem.toStdString();
    const QString contract = DocumentLoader().loadDocument(original).text;
    const QString passage = u"甲方应于收到发票后三十日内支付全部货款"_s;
    ASSERT_TRUE(contract.contains(passage));
    HistoryRecord record = reviewWithFindings();
    ReviewResult &result = *record.reviewResult;
    result.documentName = u"采购合同.docx"_s;
    result.documentKind = DocumentKind::docx;
    const QFileInfo file(original);
    result.sourceFile = SourceFile{original, file.size(), Timestamp::fromDateTime(file.lastModified())};
    result.outputs.businessAudit =
        u"| 序号 | 问题类型 | 原文表述 | 风险原因 | 修订建议 | 风险等级 |\n|---|---|---|---|---|---|\n"
        "| 1 | 付款期限过长 | “甲方应于收到发票后三十日内支付全部货款” | 回款周期过长 | 缩短为十五日 | 🔴 高 |\n"_s;
    record.contractText = contract;
    restartWith({record});

    QTableView *table = openFindings();
    ASSERT_NE(table, nullptr);
    clickRow(table, 0);
    find<QPushButton>(u"amendButton"_s)->click();
    QDialog *editor = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (editor = view->window()->findChild<QDialog *>(u"amendmentEditor"_s)); }));
    auto *field = editor->findChild<QPlainTextEdit *>(u"amendmentEditorField"_s);
    ASSERT_EQ(field->toPlainText(), passage);
    // "三十" becomes "十五": the cursor put after it, two characters taken back, the new ones typed.
    field->moveCursor(QTextCursor::End);
    for (int i = 0; i < 8; ++i)
        QTest::keyClick(field, Qt::Key_Left);
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClick(field, Qt::Key_Backspace);
    QInputMethodEvent typed;
    typed.setCommitString(u"十五"_s);
    QApplication::sendEvent(field, &typed);
    const QString amended = u"甲方应于收到发票后十五日内支付全部货款"_s;
    ASSERT_EQ(field->toPlainText(), amended);
    editor->findChild<QPushButton *>(u"amendmentSaveButton"_s)->click();
    find<QPushButton>(u"acceptAmendmentButton"_s)->click();

    const QString path = exportThroughDialog(u"exportTrackedAction"_s, u"tracked.docx"_s, [](QFileDialog *dialog) {
        ASSERT_NE(dialog, nullptr);
        auto *comments = dialog->findChild<QCheckBox *>(u"trackedCommentsCheckBox"_s);
        ASSERT_NE(comments, nullptr);
        EXPECT_TRUE(comments->isVisible());
        EXPECT_TRUE(comments->isChecked());
        EXPECT_EQ(comments->text(), u"将问题的理由作为批注附在修订上"_s);
    });
    ZipPackage copy(TempHome::readFile(path));
    ASSERT_TRUE(copy.isOpen());
    const QString xml = QString::fromUtf8(copy.read(u"word/document.xml"_s, 1 << 24).value_or(QByteArray()));
    const auto textOf = [](const QString &documentXml) {
        const std::optional<QString> raw = DocxBodyText::fromXml(documentXml.toUtf8());
        return raw ? DocumentLoader().documentFromText(DocumentKind::docx, *raw).text : QString();
    };
    QString expected = contract;
    expected.replace(passage, amended);
    EXPECT_EQ(textOf(withChangesDecided(xml, true)), expected);
    EXPECT_EQ(textOf(withChangesDecided(xml, false)), contract);

    QString problem;
    const QJsonObject read = officeReading(path, out, &problem);
    ASSERT_FALSE(read.isEmpty()) << problem.toStdString();
    QStringList ours;
    for (const QJsonValue &change : read.value(u"changes"_s).toArray()) {
        if (change[u"author"_s].toString() == u"PactoraReview"_s)
            ours.append(change[u"type"_s].toString());
    }
    EXPECT_EQ(ours, (QStringList{u"deletion"_s, u"insertion"_s})) << problem.toStdString();
    const QJsonArray annotations = read.value(u"annotations"_s).toArray();
    ASSERT_EQ(annotations.size(), 1);
    EXPECT_EQ(annotations[0][u"anchor"_s].toString(), amended);
    EXPECT_TRUE(annotations[0][u"text"_s].toString().contains(u"理由：回款周期过长"_s));

    const QJsonObject before = runScript(u"docx_inspect.py"_s, {original}, &problem);
    const QJsonObject after = runScript(u"docx_inspect.py"_s, {path}, &problem);
    const QJsonObject entriesBefore = before[u"entries"_s].toObject();
    const QJsonObject entriesAfter = after[u"entries"_s].toObject();
    ASSERT_FALSE(entriesBefore.isEmpty()) << problem.toStdString();
    for (auto it = entriesBefore.begin(); it != entriesBefore.end(); ++it) {
        if (it.key() != u"word/document.xml"_s && it.key() != u"[Content_Types].xml"_s &&
            it.key() != u"word/_rels/document.xml.rels"_s) {
            EXPECT_EQ(entriesAfter[it.key()], it.value()) << it.key().toStdString();
        }
    }
}

// The model's risk marks (🔴 高, 🟡 中 in the business audit) and the findings table's level words
// (高, 中) are dots the reports draw themselves, no emoji font needed: in the PDF the words
// are text with no emoji or replacement character left, and the dots' colours are on the printed
// pages; in Word each level cell holds a dot picture of its colour, and the columns are as wide
// as their content asks.
TEST_F(ExportTest, riskLevelsAreDotsTheReportsDraw)
{
    const QString pdf = exportThroughDialog(u"exportPdfAction"_s, u"levels.pdf"_s);
    const ToolRun text = runTool(u"pdftotext"_s, {pdf, u"-"_s});
    ASSERT_TRUE(text.ok) << text.problem.toStdString();
    const QString shown = QString::fromUtf8(text.output);
    // The level column's header on one line; the level words kept.
    EXPECT_TRUE(shown.contains(u"风险等级"_s)) << shown.toStdString();
    for (const QString &word : {u"高"_s, u"中"_s})
        EXPECT_TRUE(shown.contains(word));
    for (const char32_t sign : {U'\U0001F534', U'\U0001F7E1', U'\uFFFD', U'\u25A1', U'\uFE0F'})
        EXPECT_FALSE(shown.contains(QString::fromUcs4(&sign, 1))) << std::hex << static_cast<quint32>(sign);
    int red = 0;
    int amber = 0;
    for (int page = 1; page <= 12; ++page) {
        const QImage image = renderPdfPage(pdf, page, 100, out);
        if (image.isNull())
            break;
        red += pixelsNear(image, QColor(QString(u'#' + ReportColours::mark(u"red")->fill)), 30);
        amber += pixelsNear(image, QColor(QString(u'#' + ReportColours::mark(u"amber")->fill)), 30);
    }
    // Two dots of each (the business audit and the findings table), some fifty pixels each.
    EXPECT_GT(red, 50);
    EXPECT_GT(amber, 50);

    const QString docx = exportThroughDialog(u"exportDocxAction"_s, u"levels-word.docx"_s);
    QString problem;
    ASSERT_EQ(convertWithOffice({docx}, u"pdf"_s, u"pdf"_s, out, &problem).size(), 1) << problem.toStdString();
    const QJsonArray tables = runScript(u"docx_inspect.py"_s, {docx}, &problem)[u"tables"_s].toArray();
    ASSERT_FALSE(tables.isEmpty()) << problem.toStdString();
    // Which cell of each row holds which dot, in the table whose header holds the level's name.
    const auto dots = [&](const QString &levelHeader, int column) {
        for (const QJsonValue &table : tables) {
            if (table[u"rows"_s][0][column].toString() != levelHeader)
                continue;
            QStringList found;
            const QJsonArray rows = table[u"pictures"_s].toArray();
            for (qsizetype r = 0; r < rows.size(); ++r) {
                const QJsonArray cells = rows[r].toArray();
                for (qsizetype c = 0; c < cells.size(); ++c) {
                    for (const QJsonValue &target : cells[c].toArray())
                        found.append(QString::number(r) + u':' + QString::number(c) + u' ' + target.toString());
                }
            }
            return std::pair{found, table[u"grid"_s].toArray()};
        }
        return std::pair{QStringList{u"no table"_s}, QJsonArray()};
    };
    const auto [audit, auditGrid] = dots(u"风险等级"_s, 5);
    EXPECT_EQ(audit, (QStringList{u"1:5 media/mark-red.png"_s, u"2:5 media/mark-amber.png"_s}));
    ASSERT_EQ(auditGrid.size(), 6);
    // 原文表述 wider than 序号; "风险等级" on one line (four 9.5 pt characters and the margins).
    EXPECT_GT(auditGrid[2].toInt(), 2 * auditGrid[0].toInt());
    EXPECT_GE(auditGrid[5].toInt(), 4 * 190 + 216);
    const auto [findings, findingsGrid] = dots(u"等级"_s, 0);
    EXPECT_EQ(findings, (QStringList{u"1:0 media/mark-red.png"_s, u"2:0 media/mark-amber.png"_s}));
    EXPECT_GT(findingsGrid[3].toInt(), findingsGrid[0].toInt()); // 原文 wider than 等级
}

// A review made in this window and the same review read again from the history after a restart
// export the same report, with the stance it was made for: what was reviewed is kept in the entry.
TEST_F(ExportTest, aReportOfAnEntryFromTheHistoryEqualsTheOneMadeInTheSession)
{
    fake.setHandler([](const FakeChatService::Request &) {
        return FakeChatService::Response::completion(
            u"| 序号 | 问题类型 | 原文表述 | 风险原因 | 修订建议 | 风险等级 |\n|---|---|---|---|---|---|\n"
            "| 1 | 付款期限不明 | “甲方应在验收合格后付款” | 未约定付款期限 | 写明期限 | 高 |\n"_s);
    });
    find<QPushButton>(u"newReviewButton"_s)->click();
    const QString contract = home.path() + u"/files/设备采购合同.txt"_s;
    TempHome::writeFile(contract, "第一条 标的：办公设备。\n第二条 付款：甲方应在验收合格后付款。\n");
    choose(QUrl::fromLocalFile(contract));
    ASSERT_TRUE(waitUntil([&] { return model().loadedDocument().has_value(); }));
    find<QPlainTextEdit>(u"reviewPositionField"_s)->setPlainText(u"作为甲方（采购方）"_s);
    find<QPushButton>(u"nextButton"_s)->click();
    find<QPushButton>(u"nextButton"_s)->click();
    find<QPushButton>(u"submitButton"_s)->click();
    ASSERT_TRUE(waitUntil([&] { return model().status().kind() == ReviewStatus::Kind::success; }));
    const QUuid made = model().status().result()->id;
    const QByteArray inSession = TempHome::readFile(exportThroughDialog(u"exportMarkdownAction"_s, u"session.md"_s));
    EXPECT_TRUE(QString::fromUtf8(inSession).contains(u"审核立场：作为甲方（采购方）"_s)) << inSession.toStdString();

    // Quit once the entry is on disk, and start again over what the file holds.
    ASSERT_TRUE(restartOverStoredHistory(RecordJson::uuidString(made).toUtf8()));
    ASSERT_TRUE(waitUntil([&] { return model().status().result() && model().status().result()->id == made; }));
    view->workspace()->setSelectedTab(WorkspaceTab::results);
    EXPECT_EQ(TempHome::readFile(exportThroughDialog(u"exportMarkdownAction"_s, u"history.md"_s)), inSession);
}

// The reports list the amendments made for the findings, each passage before and after.
TEST_F(ExportTest, theReportsListTheAmendments)
{
    HistoryRecord amended = reviewWithFindings();
    amended.reviewResult->amendments =
        QList<Amendment>{{u"business"_s, 1, 20, u"甲方应在验收合格后付款"_s, u"甲方应在验收合格后三十日内付款"_s,
                          Amendment::State::accepted}};
    restartWith({amended});
    ASSERT_TRUE(waitUntil([&] { return model().status().result() != nullptr; }));
    const QString path = out + u"/amended.md"_s;
    models->exports().start(ExportFormat::markdown, path);
    ASSERT_TRUE(waitUntil([&] { return !models->exports().isRunning(); }));
    const QString report = QString::fromUtf8(TempHome::readFile(path));
    EXPECT_TRUE(report.contains(u"## 修改\n\n| 审核 | 序号 | 状态 | 原文 | 修改为 |\n"_s)) << report.toStdString();
    EXPECT_TRUE(
        report.contains(u"| 业务条款 | 1 | 已接受 | 甲方应在验收合格后付款 | 甲方应在验收合格后三十日内付款 |"_s));

    const QString pdf = out + u"/amended.pdf"_s;
    models->exports().start(ExportFormat::pdf, pdf);
    ASSERT_TRUE(waitUntil([&] { return !models->exports().isRunning(); }));
    EXPECT_TRUE(pdfText(pdf).contains(u"甲方应在验收合格后三十日内付款"_s));
}

// An export stopped half-way or unable to write leaves nothing at the chosen path and says so.
TEST_F(ExportTest, aCancelledOrFailedExportLeavesNothingBehind)
{
    const QString path = out + u"/cancelled.pdf"_s;
    models->exports().start(ExportFormat::pdf, path);
    ASSERT_TRUE(models->exports().isRunning());
    ASSERT_TRUE(waitUntil([&] { return visible(u"cancelExportButton"_s); }));
    QTest::mouseClick(find<QPushButton>(u"cancelExportButton"_s), Qt::LeftButton);
    EXPECT_FALSE(models->exports().isRunning());
    EXPECT_EQ(text(u"exportStatusLabel"_s), u"已取消导出。"_s);
    QTest::qWait(300);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(QDir(out).entryList(QDir::Files | QDir::Hidden).isEmpty());

    const QString gone = out + u"/no-such-folder/report.md"_s;
    models->exports().start(ExportFormat::markdown, gone);
    ASSERT_TRUE(waitUntil([&] { return !models->exports().isRunning(); }));
    EXPECT_TRUE(text(u"exportStatusLabel"_s).startsWith(u"导出失败：无法写入"_s))
        << text(u"exportStatusLabel"_s).toStdString();
    EXPECT_FALSE(visible(u"openExportFolderButton"_s));
    EXPECT_FALSE(QFile::exists(gone));

    // A full disk: the user's earlier file at the path stays whole, nothing cut is left beside
    // it, and the message names the system's reason.
    FullFilesystem disk(out + u"/full"_s);
    const QString earlier = disk.path() + u"/采购合同 - 审核报告.md"_s;
    TempHome::writeFile(earlier, "an earlier report");
    disk.fill();
    models->exports().start(ExportFormat::markdown, earlier);
    ASSERT_TRUE(waitUntil([&] { return !models->exports().isRunning(); }));
    const QString said = text(u"exportStatusLabel"_s);
    EXPECT_TRUE(said.startsWith(u"导出失败：无法写入 "_s + QDir::toNativeSeparators(earlier)));
    // The system's reason in Qt's words for it (translated where Qt's own translations are loaded).
    EXPECT_TRUE(said.contains(
        QCoreApplication::translate("QIODevice", disk.isTmpfs() ? "No space left on device" : "File too large")))
        << said.toStdString();
    disk.release();
    EXPECT_EQ(TempHome::readFile(earlier), "an earlier report");
    EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"采购合同 - 审核报告.md"_s});
}

// The report in English: headings, title block and findings in the interface language.
TEST_F(ExportTest, anEnglishReportSpeaksEnglish)
{
    L::current = AppLanguage::english;
    const QString pdf = out + u"/english.pdf"_s;
    models->exports().start(ExportFormat::pdf, pdf);
    ASSERT_TRUE(waitUntil([&] { return !models->exports().isRunning(); }));
    const QString shown = pdfText(pdf);
    for (QString expected : {u"采购合同 - Review Report"_s, u"Document Type: TXT"_s, u"Business Flow"_s, u"Overview"_s,
                             u"Foundation Review"_s, u"Legal Terms"_s, u"Summary"_s, u"Findings"_s, u"Located"_s})
        EXPECT_TRUE(shown.contains(expected.remove(u' '))) << expected.toStdString() << "\n" << shown.toStdString();
}

// The user's DOCX is copied only while it is the file the review read: same size and time.
TEST(ExportSourceFile, theOriginalIsUsedOnlyWhileUnchanged)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"合同.docx"_s);
    TempHome::writeFile(path, "PK original");
    const QFileInfo read(path);
    ExportSource source;
    source.result.documentKind = DocumentKind::docx;
    source.result.sourceFile = SourceFile{path, read.size(), Timestamp::fromDateTime(read.lastModified())};
    EXPECT_EQ(ReportExporter::unchangedOriginal(source), QByteArray("PK original"));
    // The file as the history keeps it (its time as a number of seconds) is still the same file.
    HistoryRecord entry;
    entry.applyReviewResult(source.result, u"合同"_s, std::nullopt);
    const std::optional<QList<HistoryRecord>> stored = RecordJson::decodeHistory(RecordJson::encodeHistory({entry}));
    ASSERT_TRUE(stored);
    EXPECT_EQ(ReportExporter::unchangedOriginal({*stored->first().reviewResult, u"合同"_s}), QByteArray("PK original"));

    ExportSource other = source;
    other.result.documentKind = DocumentKind::pdf;
    EXPECT_EQ(ReportExporter::unchangedOriginal(other), std::nullopt);
    other = source;
    other.result.sourceFile->modified = Timestamp::fromDateTime(read.lastModified().addSecs(-60));
    EXPECT_EQ(ReportExporter::unchangedOriginal(other), std::nullopt);
    other = source;
    other.result.sourceFile.reset();
    EXPECT_EQ(ReportExporter::unchangedOriginal(other), std::nullopt);
    TempHome::writeFile(path, "PK changed, longer");
    EXPECT_EQ(ReportExporter::unchangedOriginal(source), std::nullopt);
    QFile::remove(path);
    EXPECT_EQ(ReportExporter::unchangedOriginal(source), std::nullopt);
}
