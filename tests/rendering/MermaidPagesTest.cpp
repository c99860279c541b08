#include "WebTestSupport.h"

#include "core/L.h"
#include "rendering/MermaidSectionView.h"
#include "rendering/MermaidWebView.h"
#include "rendering/MermaidZoomSheet.h"
#include "rendering/PassthroughWebView.h"
#include "rendering/ResultWebPage.h"
#include "rendering/WebPageEnvironment.h"

#include <QChildEvent>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Counts the objects other than widgets that a web view is given as children (its pages).
struct NewPageWatch : QObject {
    explicit NewPageWatch(QObject *view) { view->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::ChildAdded && !static_cast<QChildEvent *>(event)->child()->isWidgetType())
            ++pagesAdded;
        return false;
    }
    int pagesAdded = 0;
};

} // namespace

class MermaidPageTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { WebPageEnvironment::registerPageScheme(); }

    // Shows the section in a window and waits until the diagram has been drawn.
    void showDrawn(MermaidSectionView &section)
    {
        window.setCentralWidget(&section);
        window.resize(800, 600);
        window.show();
        ASSERT_NE(section.diagramView(), nullptr);
        ASSERT_TRUE(WebTest::waitUntil([&] { return section.diagramView()->page() != nullptr; }));
        ASSERT_TRUE(WebTest::waitForScript(
            section.diagramView()->page(),
            u"!!document.querySelector('#diagram svg') && !!document.querySelector('#diagram').getAttribute('data-processed')"_s));
    }

    QVariant evaluate(LazyWebView *view, const QString &script) { return WebTest::evaluate(view->page(), script); }

    WebPageEnvironment environment{WebTest::libraryFolder()};
    QMainWindow window;
};

TEST_F(MermaidPageTest, fencedAnswerInAnyCaseIsDrawnWithoutTheFence)
{
    auto *section = new MermaidSectionView(environment);
    section->setContent(u"```MerMaid\nflowchart LR\n    A[签约] --> B[付款]\n```"_s);
    EXPECT_EQ(section->normalizedMermaid(), u"flowchart LR\n    A[签约] --> B[付款]"_s);
    showDrawn(*section);
    MermaidWebView *view = section->diagramView();
    EXPECT_EQ(view->mermaidDiagram(), u"flowchart LR\n    A[签约] --> B[付款]"_s);
    const QString labels = evaluate(view, u"document.querySelector('#diagram svg').textContent"_s).toString();
    EXPECT_TRUE(labels.contains(u"签约"_s) && labels.contains(u"付款"_s)) << labels.toStdString();
    // A small diagram: the inline view comes down from its first 288 pixels to its floor of 200.
    ASSERT_TRUE(WebTest::waitUntil([&] { return view->heightConstraint() == 200; }))
        << view->heightConstraint().value_or(-1);
    EXPECT_EQ(section->findChild<QToolButton *>(u"zoomButton"_s)->toolTip(), L::text(u"放大查看"_s, u"View larger"_s));
}

TEST_F(MermaidPageTest, answerWithProseBeforeTheFenceReachesMermaidUnchanged)
{
    const QString answer = u"以下是业务流程图：\n```mermaid\nflowchart TD\n    A --> B\n```"_s;
    auto *section = new MermaidSectionView(environment);
    section->setContent(answer);
    window.setCentralWidget(section);
    window.show();
    ASSERT_NE(section->diagramView(), nullptr);
    EXPECT_EQ(section->diagramView()->mermaidDiagram(), answer);
    ASSERT_TRUE(WebTest::waitUntil([&] { return section->diagramView()->page() != nullptr; }));
    // mermaid shows its own syntax error in the page.
    ASSERT_TRUE(WebTest::waitForScript(section->diagramView()->page(),
                                       u"document.body.textContent.toLowerCase().includes('syntax error')"_s));
}

TEST_F(MermaidPageTest, emptyFencePairShowsTheFallbackWithoutStartingTheEngine)
{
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
    EXPECT_FALSE(environment.hasStarted());
}

TEST_F(MermaidPageTest, codeWithBackticksBackslashesAndPlaceholdersArrivesUnchanged)
{
    // Records what the page script hands to the diagram element, before mermaid replaces it.
    QWebEngineScript recorder;
    recorder.setInjectionPoint(QWebEngineScript::DocumentCreation);
    recorder.setWorldId(QWebEngineScript::MainWorld);
    recorder.setSourceCode(
        u"(() => { const d = Object.getOwnPropertyDescriptor(Node.prototype, 'textContent');"
        u" Object.defineProperty(Node.prototype, 'textContent', { configurable: true,"
        u" get() { return d.get.call(this); },"
        u" set(v) { if (this.id === 'diagram') window.receivedCode = v; d.set.call(this, v); } }); })();"_s);
    environment.profile()->scripts()->insert(recorder);

    // A hostile answer may also try to close the script element and write its own.
    const QString code =
        u"flowchart TD\n    A[\"`加粗` 与 \\\\ 路径 C:\\\\合同\"] --> B[\"${金额} 元 \\` 与 \\${x}\"]\n"
        u"    B <--> C[\"</script><script>window.injected = 1</script><!--<script>\"]"_s;
    auto *section = new MermaidSectionView(environment);
    section->setContent(code);
    window.setCentralWidget(section);
    window.show();
    ASSERT_TRUE(WebTest::waitUntil([&] { return section->diagramView()->page() != nullptr; }));
    ASSERT_TRUE(WebTest::waitForScript(section->diagramView()->page(), u"typeof window.receivedCode === 'string'"_s));
    EXPECT_EQ(evaluate(section->diagramView(), u"window.receivedCode"_s).toString(), code);
    EXPECT_EQ(evaluate(section->diagramView(), u"typeof window.injected"_s).toString(), u"undefined"_s);
}

TEST_F(MermaidPageTest, nodeBordersAndEdgesTakeTheDarkenedFill)
{
    auto *section = new MermaidSectionView(environment);
    section->setContent(
        u"flowchart LR\n    X[甲方提交] --> Y[乙方确认]\n    style X fill:#e7f0ff\n    style Y fill:#fde2e2"_s);
    showDrawn(*section);
    MermaidWebView *view = section->diagramView();
    // 0.8 of each channel: e7 f0 ff -> b9 c0 cc; fd e2 e2 -> ca b5 b5.
    ASSERT_TRUE(WebTest::waitForScript(
        view->page(),
        u"(() => { const r = document.querySelector('[id^=\"flowchart-X-\"] rect'); return !!r && r.getAttribute('stroke') === '#b9c0cc'; })()"_s));
    EXPECT_EQ(evaluate(view, u"document.querySelector('[id^=\"flowchart-X-\"] rect').getAttribute('stroke-width')"_s)
                  .toString(),
              u"1.6px"_s);
    // The edge X --> Y takes the colour of its target.
    EXPECT_EQ(evaluate(view, u"document.querySelector('.edgePaths path').getAttribute('stroke')"_s).toString(),
              u"#cab5b5"_s);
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
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_GE(sheet->minimumWidth(), 900);
    EXPECT_GE(sheet->minimumHeight(), 620);
    MermaidWebView *view = sheet->diagramView();
    ASSERT_TRUE(WebTest::waitUntil([&] { return view->page() != nullptr; }));
    ASSERT_TRUE(WebTest::waitForScript(view->page(), u"!!document.querySelector('#diagram svg')"_s));
    EXPECT_FALSE(view->heightConstraint().has_value());
    // The diagram is drawn at its natural width (not stretched to the page), so magnifying the
    // page really makes it larger.
    const QString svgWidth = u"document.querySelector('#diagram svg').getBoundingClientRect().width"_s;
    const double naturalWidth = evaluate(view, svgWidth).toDouble();
    EXPECT_GT(naturalWidth, 0);
    EXPECT_LT(naturalWidth, evaluate(view, u"innerWidth"_s).toDouble() / 2);

    auto *zoomOut = sheet->findChild<QToolButton *>(u"zoomOutButton"_s);
    auto *zoomIn = sheet->findChild<QToolButton *>(u"zoomInButton"_s);
    auto *reset = sheet->findChild<QToolButton *>(u"resetZoomButton"_s);
    auto *slider = sheet->findChild<QSlider *>(u"zoomSlider"_s);
    EXPECT_EQ(reset->text(), u"100%"_s);
    EXPECT_DOUBLE_EQ(sheet->magnification(), 1.0);
    for (double expected : {0.8, 0.6, 0.5, 0.5}) {
        zoomOut->click();
        EXPECT_DOUBLE_EQ(sheet->magnification(), expected);
        EXPECT_EQ(slider->value(), qRound(expected * 100));
    }
    ASSERT_TRUE(WebTest::waitUntil([&] { return qFuzzyCompare(view->webView()->zoomFactor(), 0.5); }));

    slider->setValue(290);
    EXPECT_DOUBLE_EQ(sheet->magnification(), 2.9);
    zoomIn->click();
    EXPECT_DOUBLE_EQ(sheet->magnification(), 3.0);
    ASSERT_TRUE(WebTest::waitUntil([&] { return qFuzzyCompare(view->webView()->zoomFactor(), 3.0); }));
    // Magnified three times, the diagram keeps its natural width in page units (three times the
    // pixels) and is larger than the view: the page scrolls.
    ASSERT_TRUE(WebTest::waitForScript(view->page(), u"document.documentElement.scrollHeight > innerHeight"_s));
    EXPECT_NEAR(evaluate(view, svgWidth).toDouble(), naturalWidth, 1.0);

    reset->click();
    EXPECT_DOUBLE_EQ(sheet->magnification(), 1.0);
    ASSERT_TRUE(WebTest::waitUntil([&] { return qFuzzyCompare(view->webView()->zoomFactor(), 1.0); }));

    sheet->findChild<QPushButton *>(u"closeButton"_s)->click();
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
    view->setMagnification(2.0);
    NewPageWatch watch(view->webView());
    delete view;
    EXPECT_EQ(watch.pagesAdded, 0);
}
