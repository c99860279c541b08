/*
 * Tests how mermaid answers become drawings inside Qt WebEngine pages, using GoogleTest run on
 * Qt's event loop. Each test builds a MermaidSectionView, MermaidWebView, MermaidCodeFallback or
 * MermaidZoomSheet on the fixture's shared WebPageEnvironment. It then inspects the page by
 * running JavaScript through the WebTest helpers and polling until a condition holds. The section
 * view is the entry point: setContent either hands the code to a diagram view, shows the code
 * fallback after a parse error, or shows a plain label when no code is left. QSignalSpy records
 * signals such as diagramDrawn, diagramFailed and repairWanted so their counts and arguments can
 * be checked.
 */
#include "ScrollingColumn.h"
#include "WebTestSupport.h"

#include "core/L.h"
#include "rendering/MermaidCodeFallback.h"
#include "rendering/MermaidSectionView.h"
#include "rendering/MermaidWebView.h"
#include "rendering/MermaidZoomSheet.h"
#include "rendering/PassthroughWebView.h"
#include "rendering/ResultWebPage.h"
#include "rendering/WebPageEnvironment.h"

#include <QApplication>
#include <QChildEvent>
#include <QClipboard>
#include <QFontMetricsF>
#include <QLabel>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QToolButton>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Counts the objects other than widgets that a web view is given as children (its pages).
struct NewPageWatch : QObject {
    // The filter is installed on the watched object at construction, so only children added after
    // this point are counted.
    explicit NewPageWatch(QObject *view) { view->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Widget children are skipped, so only non-widget objects such as a newly attached page
        // raise the count.
        if (event->type() == QEvent::ChildAdded && !static_cast<QChildEvent *>(event)->child()->isWidgetType())
            ++pagesAdded;
        // Returning false passes every event on to the view unchanged; the watch only observes.
        return false;
    }
    int pagesAdded = 0;
};

} // namespace

// Each test gets a fresh environment and main window. Members are destroyed in reverse order, so
// the window and every section it owns go before the environment.
class MermaidPageTest : public ::testing::Test
{
protected:
    // Runs once for the whole suite, before any test's environment is constructed.
    static void SetUpTestSuite() { WebPageEnvironment::registerPageScheme(); }

    // Shows the section in a window and waits until the diagram has been drawn.
    void showDrawn(MermaidSectionView &section)
    {
        // setCentralWidget gives the window ownership of the section, which is why tests create
        // sections with new and never delete them.
        window.setCentralWidget(&section);
        window.resize(800, 600);
        window.show();
        // Content that yields code gets its diagram view straight from setContent. A null here
        // means the section chose a fallback instead.
        ASSERT_NE(section.diagramView(), nullptr);
        // The view may have no page yet when the window is first shown, and scripts can only run
        // once one exists.
        ASSERT_TRUE(WebTest::waitUntil([&] { return section.diagramView()->page() != nullptr; }));
        // Requires both the svg and mermaid's data-processed mark on #diagram, so the drawing has
        // finished and not merely begun.
        ASSERT_TRUE(WebTest::waitForScript(
            section.diagramView()->page(),
            u"!!document.querySelector('#diagram svg') && !!document.querySelector('#diagram').getAttribute('data-processed')"_s));
    }

    // Runs the script in the view's current page and returns its value; the page must already
    // exist.
    QVariant evaluate(LazyWebView *view, const QString &script) { return WebTest::evaluate(view->page(), script); }

    // How far the drawing's middle is from the page's middle, in pixels.
    double offCentre(LazyWebView *view)
    {
        // Uses viewport coordinates. For example, an svg spanning 300 to 500 in an 800-wide
        // document has its middle at 400, the page's middle, giving 0.
        return evaluate(view,
                        u"(() => { const r = document.querySelector('#diagram > svg').getBoundingClientRect();"
                        u" return Math.abs((r.left + r.right) / 2 - document.documentElement.clientWidth / 2); })()"_s)
            .toDouble();
    }

    // Declared before the window so that it outlives the window and every view the window owns.
    WebPageEnvironment environment{WebTest::libraryFolder()};
    QMainWindow window;
};

// The fence tag here is mixed case, and diagramCode drops both fence lines and the newline before
// the closing fence.
TEST_F(MermaidPageTest, fencedAnswerInAnyCaseIsDrawnWithoutTheFence)
{
    auto *section = new MermaidSectionView(environment);
    section->setContent(u"```MerMaid\nflowchart LR\n    A[签约] --> B[付款]\n```"_s);
    EXPECT_EQ(section->diagramCode(), u"flowchart LR\n    A[签约] --> B[付款]"_s);
    showDrawn(*section);
    MermaidWebView *view = section->diagramView();
    EXPECT_EQ(view->mermaidDiagram(), u"flowchart LR\n    A[签约] --> B[付款]"_s);
    const QString labels = evaluate(view, u"document.querySelector('#diagram svg').textContent"_s).toString();
    EXPECT_TRUE(labels.contains(u"签约"_s) && labels.contains(u"付款"_s)) << labels.toStdString();
    // In the middle of its card, not at its left edge.
    EXPECT_LT(offCentre(view), 2.0);
    // A small diagram: the inline view comes down from its first 288 pixels to its floor of 200.
    ASSERT_TRUE(WebTest::waitUntil([&] { return view->heightConstraint() == 200; }))
        << view->heightConstraint().value_or(-1);
    // Expected text goes through L::text, so the check holds in either interface language.
    EXPECT_EQ(section->findChild<QToolButton *>(u"zoomButton"_s)->toolTip(), L::text(u"放大查看"_s, u"View larger"_s));
}

TEST_F(MermaidPageTest, typicalBrokenAnswerIsDrawnFromItsRepairedCode)
{
    // Prose around the fence, brackets inside a label, and a node called "end": as given, mermaid
    // shows its syntax error for this.
    const QString answer = u"以下是该合同的业务流程图：\n```mermaid\nflowchart TD\n"
                           u"    A[甲方支付预付款(30%)] --> B[乙方发货]\n    B --> C{甲方验收}\n"
                           u"    C -->|合格| D[支付尾款]\n    D --> end[合同履行完毕]\n```\n如有疑问请联系法务。"_s;
    // The spies are attached before setContent, so a signal raised during the first draw is not
    // missed.
    auto *section = new MermaidSectionView(environment);
    QSignalSpy drawn(section, &MermaidSectionView::diagramDrawn);
    QSignalSpy repairWanted(section, &MermaidSectionView::repairWanted);
    section->setContent(answer);
    showDrawn(*section);
    // showDrawn waits only for the svg, and diagramDrawn may arrive later, so it gets its own
    // wait.
    ASSERT_TRUE(WebTest::waitUntil([&] { return !drawn.isEmpty(); }));
    EXPECT_EQ(section->state(), MermaidSectionView::State::drawn);
    // The signal, the view and diagramCode all carry the repaired code rather than the raw answer
    // with its prose.
    EXPECT_EQ(drawn.constFirst().constFirst().toString(), *section->diagramCode());
    EXPECT_EQ(section->diagramView()->mermaidDiagram(), *section->diagramCode());
    const QString labels =
        evaluate(section->diagramView(), u"document.querySelector('#diagram svg').textContent"_s).toString();
    // The labels keep their brackets and percent sign, and the node once called "end" still shows
    // its label: only the syntax around the text changed.
    for (const QString &label : {u"甲方支付预付款(30%)"_s, u"合同履行完毕"_s, u"合格"_s})
        EXPECT_TRUE(labels.contains(label)) << label.toStdString() << " in " << labels.toStdString();
    EXPECT_FALSE(evaluate(section->diagramView(), u"document.documentElement.textContent"_s)
                     .toString()
                     .contains(u"syntax error"_s, Qt::CaseInsensitive));
    EXPECT_TRUE(section->findChild<QToolButton *>(u"zoomButton"_s)->isVisible());
    // No repair request goes out because the section's own rewriting was enough for the code to
    // parse.
    EXPECT_TRUE(repairWanted.isEmpty());
}

TEST_F(MermaidPageTest, codeThatDoesNotParseShowsItsErrorAndIsOfferedForRepairOnce)
{
    // An unclosed decision the repair leaves alone; the comment line makes mermaid's own line
    // numbers run one short of the code's.
    const QString code = u"flowchart TD\n    %% 付款流程\n    A[签约] --> B[付款]\n    B --> C{验收 --> D\n"
                         u"    C --> E[结束]"_s;
    // All spies are attached before setContent so that the single repairWanted emission can be
    // counted.
    auto *section = new MermaidSectionView(environment);
    QSignalSpy failed(section, &MermaidSectionView::diagramFailed);
    QSignalSpy repairWanted(section, &MermaidSectionView::repairWanted);
    QSignalSpy regenerate(section, &MermaidSectionView::regenerateRequested);
    QSignalSpy cancelled(section, &MermaidSectionView::repairCancelled);
    QSignalSpy drawn(section, &MermaidSectionView::diagramDrawn);
    section->setContent(code);
    // showDrawn is not used here because this code never gets a diagram view, as checked below.
    window.setCentralWidget(section);
    window.resize(800, 600);
    window.show();
    // The failure arrives only after the page has loaded and checked the code, so it is awaited.
    ASSERT_TRUE(WebTest::waitUntil([&] { return !failed.isEmpty(); }));
    EXPECT_EQ(section->state(), MermaidSectionView::State::failed);
    EXPECT_EQ(section->diagramView(), nullptr);
    // Exactly one request, carrying the code as given and the parse error as its two arguments.
    ASSERT_EQ(repairWanted.size(), 1);
    EXPECT_EQ(repairWanted.constFirst().at(0).toString(), code);
    const auto error = repairWanted.constFirst().at(1).value<MermaidParseError>();
    // The line is counted in the code's own numbering: the unclosed decision is the fourth line
    // once the comment line is counted.
    EXPECT_EQ(error.line, 4);
    EXPECT_TRUE(error.message.startsWith(u"Parse error on line"_s)) << error.message.toStdString();
    EXPECT_TRUE(error.expected.contains(u"'DIAMOND_STOP'"_s)) << error.expected.join(u' ').toStdString();
    // diagramFailed carries the same error as its second argument, and parseError() keeps it
    // afterwards.
    EXPECT_EQ(failed.constFirst().at(1).value<MermaidParseError>(), error);
    EXPECT_EQ(section->parseError(), error);

    MermaidCodeFallback *fallback = section->syntaxFallback();
    ASSERT_NE(fallback, nullptr);
    EXPECT_TRUE(fallback->isVisible());
    EXPECT_EQ(fallback->findChild<QLabel *>(u"mermaidSyntaxErrorNotice"_s)->text(),
              L::text(u"流程图代码有语法错误，未能绘制。"_s,
                      u"The flowchart code has a syntax error and could not be drawn."_s));
    // The line label is built from error.line.
    EXPECT_EQ(fallback->findChild<QLabel *>(u"mermaidSyntaxErrorLine"_s)->text(), L::text(u"第 4 行"_s, u"Line 4"_s));
    EXPECT_EQ(fallback->findChild<QLabel *>(u"mermaidSyntaxErrorDetail"_s)->text(), error.message);
    auto *codeView = fallback->findChild<QPlainTextEdit *>(u"mermaidCodeView"_s);
    EXPECT_EQ(codeView->toPlainText(), code);
    EXPECT_TRUE(codeView->isReadOnly());
    // What a reader sees: every letter as wide as any other. (fontconfig does not mark every
    // monospaced font as fixed pitch, so QFontInfo cannot be asked.)
    const QFontMetricsF metrics(codeView->font());
    EXPECT_EQ(metrics.horizontalAdvance(u"iiii"_s), metrics.horizontalAdvance(u"MMMM"_s));
    // A single extra selection marks the failing line, so its block holds the fourth line of the
    // code.
    ASSERT_EQ(codeView->extraSelections().size(), 1);
    EXPECT_EQ(codeView->extraSelections().constFirst().cursor.block().text(), u"    B --> C{验收 --> D"_s);

    auto *copy = fallback->findChild<QPushButton *>(u"copyCodeButton"_s);
    auto *regenerateButton = fallback->findChild<QPushButton *>(u"regenerateFlowchartButton"_s);
    EXPECT_EQ(copy->text(), L::text(u"复制代码"_s, u"Copy Code"_s));
    EXPECT_EQ(regenerateButton->text(), L::text(u"重新生成流程图"_s, u"Regenerate flowchart"_s));
    for (QWidget *control :
         {static_cast<QWidget *>(copy), static_cast<QWidget *>(regenerateButton), static_cast<QWidget *>(codeView)})
        EXPECT_FALSE(control->accessibleName().isEmpty()) << control->objectName().toStdString();
    // Clearing first keeps leftover clipboard text from satisfying the check after a copy that did
    // nothing.
    QApplication::clipboard()->clear();
    copy->click();
    EXPECT_EQ(QApplication::clipboard()->text(), code);
    // Regenerating only emits regenerateRequested; the fallback and its contents stay as they are.
    regenerateButton->click();
    EXPECT_EQ(regenerate.size(), 1);

    // The owner repairs: the code stays shown under the repair bar until the user cancels.
    auto *bar = fallback->findChild<QWidget *>(u"mermaidRepairBar"_s);
    // The repair bar stays hidden until the owner calls setRepairing(true).
    EXPECT_FALSE(bar->isVisible());
    section->setRepairing(true);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_TRUE(codeView->isVisible());
    EXPECT_EQ(fallback->findChild<QLabel *>(u"mermaidRepairText"_s)->text(),
              L::text(u"正在修复流程图…"_s, u"Repairing the flowchart…"_s));
    auto *cancel = fallback->findChild<QPushButton *>(u"mermaidRepairCancelButton"_s);
    EXPECT_EQ(cancel->text(), L::text(u"取消"_s, u"Cancel"_s));
    EXPECT_FALSE(fallback->findChild<QProgressBar *>(u"mermaidRepairProgress"_s)->accessibleName().isEmpty());
    // Cancelling emits repairCancelled once and ends repairing. The same fallback object stays,
    // with its bar hidden again.
    cancel->click();
    EXPECT_EQ(cancelled.size(), 1);
    EXPECT_FALSE(section->isRepairing());
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(section->syntaxFallback(), fallback);

    // A repaired code that fails too shows its own error, and is not offered again.
    section->setRepairing(true);
    const QString stillBroken = u"flowchart TD\n    A[签约] --> B{验收"_s;
    // The failing repaired code raises diagramFailed a second time with the new code, replaces the
    // shown code and ends repairing. repairWanted stays at one, so a repair cannot lead to another
    // request.
    section->showRepairedCode(stillBroken);
    ASSERT_TRUE(WebTest::waitUntil([&] { return failed.size() == 2; }));
    EXPECT_EQ(failed.at(1).at(0).toString(), stillBroken);
    EXPECT_EQ(section->syntaxFallback()->findChild<QPlainTextEdit *>(u"mermaidCodeView"_s)->toPlainText(), stillBroken);
    EXPECT_FALSE(section->isRepairing());
    EXPECT_EQ(repairWanted.size(), 1);

    // A repaired code that parses is drawn in place of the error.
    const QString repaired = u"flowchart TD\n    A[签约] --> B[付款]\n    B --> C{验收}\n    C --> E[结束]"_s;
    // Code that parses replaces the fallback with a drawing, removing the fallback and making this
    // the section's diagramCode.
    section->showRepairedCode(repaired);
    ASSERT_TRUE(WebTest::waitUntil([&] { return !drawn.isEmpty(); }));
    EXPECT_EQ(drawn.constFirst().constFirst().toString(), repaired);
    EXPECT_EQ(section->state(), MermaidSectionView::State::drawn);
    EXPECT_EQ(section->syntaxFallback(), nullptr);
    EXPECT_EQ(section->diagramCode(), repaired);
    EXPECT_EQ(repairWanted.size(), 1);
}

TEST_F(MermaidPageTest, syntaxErrorNoticeFollowsTheInterfaceLanguage)
{
    // The global language is saved so that it can be put back for the tests that follow.
    const AppLanguage before = L::current;
    L::current = AppLanguage::chinese;
    // Built while the language is Chinese, and already in the repairing state so the repair text
    // exists.
    MermaidCodeFallback fallback(u"flowchart TD\n    A --> B{"_s, MermaidParseError{2, u"Parse error"_s, {}});
    fallback.setRepairing(true);
    L::current = AppLanguage::english;
    QEvent change(QEvent::LanguageChange);
    // The fallback is sent a LanguageChange event after L::current becomes English, and its texts
    // must be rebuilt from that event.
    QCoreApplication::sendEvent(&fallback, &change);
    // Restored straight after the event, before any expectation runs.
    L::current = before;
    const struct {
        const char *objectName;
        QString text;
    } texts[] = {
        {"mermaidSyntaxErrorNotice", u"The flowchart code has a syntax error and could not be drawn."_s},
        {"mermaidSyntaxErrorLine", u"Line 2"_s},
        {"mermaidRepairText", u"Repairing the flowchart…"_s},
    };
    for (const auto &t : texts)
        EXPECT_EQ(fallback.findChild<QLabel *>(QString::fromLatin1(t.objectName))->text(), t.text) << t.objectName;
    EXPECT_EQ(fallback.findChild<QPushButton *>(u"copyCodeButton"_s)->text(), u"Copy Code"_s);
    EXPECT_EQ(fallback.findChild<QPushButton *>(u"regenerateFlowchartButton"_s)->text(), u"Regenerate flowchart"_s);
    EXPECT_EQ(fallback.findChild<QPushButton *>(u"mermaidRepairCancelButton"_s)->text(), u"Cancel"_s);
}

TEST_F(MermaidPageTest, pageOfCodeThatDoesNotParseDrawsNothingOfMermaidsError)
{
    // Straight to the page (no repair), including a code mermaid cannot even name the type of.
    for (const QString &code : {u"flowchart TD\n    A[签约] --> B{验收\n    B --> C"_s, u"合同流程：甲方 -> 乙方"_s}) {
        // Each iteration uses its own view on the stack, destroyed at the end of the iteration.
        MermaidWebView view(environment, MermaidWebViewLayout::inline_);
        QSignalSpy failed(&view, &MermaidWebView::diagramFailed);
        view.resize(700, 400);
        view.setMermaidDiagram(code);
        ASSERT_TRUE(WebTest::showAndLoad(view));
        ASSERT_TRUE(WebTest::waitUntil([&] { return !failed.isEmpty(); })) << code.toStdString();
        EXPECT_EQ(view.drawState(), MermaidWebView::DrawState::failed);
        // Even code with no recognisable diagram type yields a non-empty error message.
        EXPECT_FALSE(failed.constFirst().constFirst().value<MermaidParseError>().message.isEmpty());
        // mermaid's own run at the load event has had its chance as well.
        ASSERT_TRUE(WebTest::waitForScript(view.page(), u"document.readyState === 'complete'"_s));
        // The grace period after load completes gives any later mermaid run time to insert an svg
        // or its error text.
        QTest::qWait(300);
        EXPECT_EQ(WebTest::evaluate(view.page(), u"document.querySelectorAll('svg').length"_s).toInt(), 0);
        EXPECT_FALSE(WebTest::evaluate(view.page(), u"document.documentElement.textContent"_s)
                         .toString()
                         .contains(u"syntax error"_s, Qt::CaseInsensitive));
        // Still one failure: nothing after load reported the code a second time.
        EXPECT_EQ(failed.size(), 1);
    }
}

TEST_F(MermaidPageTest, validDiagramIsDrawnExactlyAsWithoutTheCheck)
{
    const QString code = u"flowchart TD\n    A[\"甲方<br/>提交申请\"] --> B{审核通过?}\n    B -->|是| C[签署合同]\n"
                         u"    B -->|否| D[退回修改]\n    D -.-> A\n    style A fill:#e7f0ff\n"
                         u"    subgraph 履行\n        C --> E((结束))\n    end"_s;
    // Every drawing has its own time-based id, and mermaid numbers node elements on from every
    // node it has read in the page, the check's parse included (the number is in the element id
    // only). The rest must be the same, recolouring included.
    const QString drawing = u"document.querySelector('#diagram').innerHTML.replace(/mermaid-\\d+/g, 'mermaid-id')"
                            u".replace(/(id=\"flowchart-[^\"]*-)\\d+\"/g, '$1n\"')"_s;
    QStringList drawings;
    for (bool parseFirst : {true, false}) {
        MermaidWebView view(environment, MermaidWebViewLayout::inline_);
        // true checks the code before drawing it, false draws it directly; both runs must produce
        // the same markup.
        view.setParseFirst(parseFirst);
        QSignalSpy drawn(&view, &MermaidWebView::diagramDrawn);
        view.resize(700, 400);
        view.setMermaidDiagram(code);
        ASSERT_TRUE(WebTest::showAndLoad(view));
        // Waits for an edge path with a stroke attribute, so recolouring has run before the
        // snapshot.
        ASSERT_TRUE(WebTest::waitForScript(view.page(),
                                           u"!!document.querySelector('#diagram > svg .edgePaths path[stroke]')"_s));
        if (parseFirst) {
            ASSERT_TRUE(WebTest::waitUntil([&] { return !drawn.isEmpty(); }));
        }
        drawings.append(WebTest::evaluate(view.page(), drawing).toString());
    }
    // A length over 1000 shows a real drawing was compared, not two empty strings.
    EXPECT_GT(drawings.at(0).size(), 1000);
    EXPECT_EQ(drawings.at(0), drawings.at(1));
}

TEST_F(MermaidPageTest, emptyFencePairShowsTheFallbackWithoutStartingTheEngine)
{
    // Covers both a fence pair with nothing between it and content made only of whitespace.
    for (const QString &content : {u"```mermaid\n```"_s, u"  \n "_s}) {
        MermaidSectionView section(environment);
        section.setContent(content);
        section.show();
        EXPECT_EQ(section.diagramView(), nullptr);
        ASSERT_NE(section.fallbackLabel(), nullptr);
        EXPECT_EQ(section.fallbackLabel()->text(),
                  L::text(u"未检测到可渲染的 Mermaid 流程图。"_s, u"No renderable Mermaid diagram detected."_s));
        EXPECT_EQ(section.findChild<QToolButton *>(u"zoomButton"_s), nullptr);
    }
    // No page was ever needed, so the shared environment never started.
    EXPECT_FALSE(environment.hasStarted());
}

TEST_F(MermaidPageTest, codeWithBackticksBackslashesAndPlaceholdersArrivesUnchanged)
{
    // Records what the page script hands to the diagram element, before mermaid replaces it.
    QWebEngineScript recorder;
    // Injected at document creation in the main world, so the textContent setter is wrapped before
    // the page's own script runs.
    recorder.setInjectionPoint(QWebEngineScript::DocumentCreation);
    recorder.setWorldId(QWebEngineScript::MainWorld);
    recorder.setSourceCode(
        u"(() => { const d = Object.getOwnPropertyDescriptor(Node.prototype, 'textContent');"
        u" Object.defineProperty(Node.prototype, 'textContent', { configurable: true,"
        u" get() { return d.get.call(this); },"
        u" set(v) { if (this.id === 'diagram') window.receivedCode = v; d.set.call(this, v); } }); })();"_s);
    // Added to the environment's profile before the view loads, so the view's page gets it.
    environment.profile()->scripts()->insert(recorder);

    // A hostile answer may also try to close the script element and write its own.
    const QString code =
        u"flowchart TD\n    A[\"路径 `加粗` 与 \\\\ C:\\\\合同\"] --> B[\"${金额} 元 \\` 与 \\${x}\"]\n"
        u"    B <--> C[\"</script><script>window.injected = 1</script><!--<script>\"]"_s;
    MermaidWebView view(environment, MermaidWebViewLayout::inline_);
    view.resize(700, 400);
    view.setMermaidDiagram(code);
    ASSERT_TRUE(WebTest::showAndLoad(view));
    ASSERT_TRUE(WebTest::waitForScript(view.page(), u"typeof window.receivedCode === 'string'"_s));
    // The exact string must arrive: backticks, doubled backslashes and ${...} sequences all pass
    // through as written.
    EXPECT_EQ(evaluate(&view, u"window.receivedCode"_s).toString(), code);
    // The script-closing tags inside the code did not end the page's script or run the code after
    // them.
    EXPECT_EQ(evaluate(&view, u"typeof window.injected"_s).toString(), u"undefined"_s);
}

TEST_F(MermaidPageTest, nodeBordersAndEdgesTakeTheDarkenedFill)
{
    auto *section = new MermaidSectionView(environment);
    section->setContent(
        u"flowchart LR\n    X[甲方提交] --> Y[乙方确认]\n    style X fill:#e7f0ff\n    style Y fill:#fde2e2"_s);
    showDrawn(*section);
    // Channels are rounded to nearest: 0xe7 is 231, and 231 × 0.8 = 184.8 becomes 185, 0xb9; 0xfd
    // is 253, giving 202.4 and so 202, 0xca.
    MermaidWebView *view = section->diagramView();
    // 0.8 of each channel: e7 f0 ff -> b9 c0 cc; fd e2 e2 -> ca b5 b5.
    ASSERT_TRUE(WebTest::waitForScript(
        view->page(),
        u"(() => { const r = document.querySelector('[id^=\"flowchart-X-\"] rect'); return !!r && r.getAttribute('stroke') === '#b9c0cc'; })()"_s));
    // Borders also take a fixed width alongside the darkened colour.
    EXPECT_EQ(evaluate(view, u"document.querySelector('[id^=\"flowchart-X-\"] rect').getAttribute('stroke-width')"_s)
                  .toString(),
              u"1.6px"_s);
    // The edge X --> Y takes the colour of its target.
    EXPECT_EQ(evaluate(view, u"document.querySelector('.edgePaths path').getAttribute('stroke')"_s).toString(),
              u"#cab5b5"_s);
}

TEST_F(MermaidPageTest, diagramOfAHiddenTabIsPutAwayAndComesBackAsDrawn)
{
    QTabWidget tabs;
    tabs.resize(800, 600);
    auto *section = new MermaidSectionView(environment);
    section->setContent(u"flowchart LR\n    X[甲方提交] --> Y[乙方确认]\n    style X fill:#e7f0ff"_s);
    addScrollingTab(tabs, section);
    addScrollingTab(tabs, new QLabel(u"其他"_s));
    tabs.show();
    MermaidWebView *view = section->diagramView();
    ASSERT_TRUE(WebTest::waitUntil([&] { return view->drawState() == MermaidWebView::DrawState::drawn; }));
    // Waits after drawing so the height has settled before it is recorded.
    QTest::qWait(500);
    const QString drawn = evaluate(view, u"document.getElementById('diagram').innerHTML"_s).toString();
    const std::optional<int> height = view->heightConstraint();
    // The snapshot contains the darkened stroke, so it was taken after recolouring.
    ASSERT_TRUE(drawn.contains(u"#b9c0cc"_s)) << "strokes recoloured";

    QSignalSpy drawnAgain(view, &MermaidWebView::diagramDrawn);
    QSignalSpy failed(view, &MermaidWebView::diagramFailed);
    // Showing the other tab hides the section, and the view then discards its page.
    tabs.setCurrentIndex(1);
    ASSERT_TRUE(WebTest::waitUntil([&] { return view->isPageDiscarded(); }));
    // Attached only after the discard, so only the page that comes back is counted.
    QSignalSpy loaded(view, &LazyWebView::pageLoaded);
    tabs.setCurrentIndex(0);
    ASSERT_TRUE(WebTest::waitUntil([&] { return !loaded.isEmpty(); }));
    // The pageLoaded argument is true, meaning the restored page loaded successfully.
    ASSERT_TRUE(loaded.constFirst().constFirst().toBool());
    // The same drawing, put back without mermaid, at the same height; the view learns nothing new.
    ASSERT_TRUE(WebTest::waitForScript(view->page(), u"!!document.querySelector('#diagram > svg')"_s));
    EXPECT_EQ(evaluate(view, u"document.getElementById('diagram').innerHTML"_s).toString(), drawn);
    // The drawing is restored from the saved markup; the mermaid library is not loaded again.
    EXPECT_EQ(evaluate(view, u"typeof mermaid"_s).toString(), u"undefined"_s);
    EXPECT_LT(offCentre(view), 2.0);
    EXPECT_TRUE(WebTest::waitUntil([&] { return view->heightConstraint() == height; }));
    QTest::qWait(300);
    EXPECT_EQ(view->drawState(), MermaidWebView::DrawState::drawn);
    // Restoring raises neither diagramDrawn nor diagramFailed.
    EXPECT_TRUE(drawnAgain.isEmpty());
    EXPECT_TRUE(failed.isEmpty());
}

TEST_F(MermaidPageTest, zoomSheetStepsWithinLimitsAndMagnifiesThePage)
{
    auto *section = new MermaidSectionView(environment);
    section->setContent(u"flowchart TD\n    A[开始] --> B{审核}\n    B -->|通过| C[签署]\n    B -->|退回| A"_s);
    showDrawn(*section);
    EXPECT_FALSE(section->isZoomPresented());
    section->findChild<QToolButton *>(u"zoomButton"_s)->click();
    ASSERT_TRUE(section->isZoomPresented());
    MermaidZoomSheet *sheet = section->zoomSheet();
    // The sheet is window-modal and asks for at least 900 by 620.
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_GE(sheet->minimumWidth(), 900);
    EXPECT_GE(sheet->minimumHeight(), 620);
    MermaidWebView *view = sheet->diagramView();
    ASSERT_TRUE(WebTest::waitUntil([&] { return view->page() != nullptr; }));
    ASSERT_TRUE(WebTest::waitForScript(view->page(), u"!!document.querySelector('#diagram svg')"_s));
    // The zoom view has no height constraint, unlike the inline view.
    EXPECT_FALSE(view->heightConstraint().has_value());
    // The diagram is drawn at its natural width (not stretched to the page), so magnifying the
    // page really makes it larger.
    const QString svgWidth = u"document.querySelector('#diagram svg').getBoundingClientRect().width"_s;
    const double naturalWidth = evaluate(view, svgWidth).toDouble();
    EXPECT_GT(naturalWidth, 0);
    // A natural width under half the viewport shows the svg was not stretched to fill the page.
    EXPECT_LT(naturalWidth, evaluate(view, u"innerWidth"_s).toDouble() / 2);

    auto *zoomOut = sheet->findChild<QToolButton *>(u"zoomOutButton"_s);
    auto *zoomIn = sheet->findChild<QToolButton *>(u"zoomInButton"_s);
    auto *reset = sheet->findChild<QToolButton *>(u"resetZoomButton"_s);
    auto *slider = sheet->findChild<QSlider *>(u"zoomSlider"_s);
    EXPECT_EQ(reset->text(), u"100%"_s);
    EXPECT_DOUBLE_EQ(sheet->magnification(), 1.0);
    // Each click steps down: 1.0, 0.8, 0.6, then 0.5, and a fourth click stays at 0.5. The slider
    // mirrors magnification in percent.
    for (double expected : {0.8, 0.6, 0.5, 0.5}) {
        zoomOut->click();
        EXPECT_DOUBLE_EQ(sheet->magnification(), expected);
        EXPECT_EQ(slider->value(), qRound(expected * 100));
    }
    // The web view's zoom factor follows the magnification only later, so it is awaited.
    ASSERT_TRUE(WebTest::waitUntil([&] { return qFuzzyCompare(view->webView()->zoomFactor(), 0.5); }));

    // Setting the slider to 290 gives a magnification of 2.9.
    slider->setValue(290);
    EXPECT_DOUBLE_EQ(sheet->magnification(), 2.9);
    // One step up from 2.9 lands exactly on 3.0.
    zoomIn->click();
    EXPECT_DOUBLE_EQ(sheet->magnification(), 3.0);
    ASSERT_TRUE(WebTest::waitUntil([&] { return qFuzzyCompare(view->webView()->zoomFactor(), 3.0); }));
    // Magnified three times, the diagram keeps its natural width in page units (three times the
    // pixels) and is larger than the view: the page scrolls.
    ASSERT_TRUE(WebTest::waitForScript(view->page(), u"document.documentElement.scrollHeight > innerHeight"_s));
    // Page units are unchanged within a pixel, so the extra size comes from the zoom factor alone.
    EXPECT_NEAR(evaluate(view, svgWidth).toDouble(), naturalWidth, 1.0);

    // Reset returns to 1.0 in one click, and the zoom factor follows.
    reset->click();
    EXPECT_DOUBLE_EQ(sheet->magnification(), 1.0);
    ASSERT_TRUE(WebTest::waitUntil([&] { return qFuzzyCompare(view->webView()->zoomFactor(), 1.0); }));

    sheet->findChild<QPushButton *>(u"closeButton"_s)->click();
    // The sheet does not close at once, so the test waits for the section to report it gone.
    ASSERT_TRUE(WebTest::waitUntil([&] { return !section->isZoomPresented(); }));
}

TEST_F(MermaidPageTest, viewDeletedWithAZoomChangeInFlightMakesNoNewPage)
{
    // A zoom change waits for the page to say where its middle is; the view (a window of its own
    // here) goes away first. Its web view must not be handed a new page of the engine's default
    // profile on its way out.
    auto *view = new MermaidWebView(environment, MermaidWebViewLayout::zoom);
    view->setMermaidDiagram(u"flowchart TD\n    A --> B"_s);
    ASSERT_TRUE(WebTest::showAndLoad(*view));
    // Starts a zoom change that waits on a reply from the page before it completes.
    view->setMagnification(2.0);
    // Installed after loading, so the view's first page is not counted.
    NewPageWatch watch(view->webView());
    // Deleted while the zoom change is still waiting, with no event loop run in between.
    delete view;
    EXPECT_EQ(watch.pagesAdded, 0);
}
