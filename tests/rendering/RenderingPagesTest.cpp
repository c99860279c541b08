#include "ScrollingColumn.h"
#include "WebTestSupport.h"

#include "rendering/ContentHeight.h"
#include "rendering/MarkdownWebView.h"
#include "rendering/PassthroughWebView.h"
#include "rendering/ResultWebPage.h"
#include "rendering/WebPageEnvironment.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTcpServer>
#include <QTest>
#include <QVBoxLayout>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWheelEvent>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A results pane in miniature: a scroll area whose column holds the view under test.
struct ScrollingPane {
    QScrollArea area;
    QVBoxLayout *layout = setScrollingColumn(area);

    ScrollingPane() { area.resize(700, 500); }

    // The pane owns what it shows.
    template <typename View> View &add(View *view)
    {
        layout->insertWidget(layout->count() - 1, view);
        return *view;
    }
};

// An answer of the given number of one-line paragraphs.
QString numberedParagraphs(int count)
{
    QString answer;
    for (int i = 1; i <= count; ++i)
        answer += u"%1. 第%1条约定的义务范围较宽，建议明确履行期限与验收标准。\n\n"_s.arg(i);
    return answer;
}

} // namespace

class MarkdownPageTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { WebPageEnvironment::registerPageScheme(); }

    // Loads markdown into a view inside a scrolling pane and waits until the page has rendered.
    void render(MarkdownWebView &view, ScrollingPane &pane, const QString &markdown)
    {
        view.setMarkdown(markdown);
        QSignalSpy loaded(&view, &LazyWebView::pageLoaded);
        pane.area.show();
        ASSERT_TRUE(WebTest::waitUntil([&] { return !loaded.isEmpty(); }));
        ASSERT_TRUE(loaded.constFirst().constFirst().toBool());
        ASSERT_TRUE(WebTest::waitForScript(view.page(), u"document.getElementById('content').childElementCount > 0"_s));
    }

    QVariant evaluate(MarkdownWebView &view, const QString &script) { return WebTest::evaluate(view.page(), script); }

    WebPageEnvironment environment{WebTest::libraryFolder()};
};

TEST_F(MarkdownPageTest, isCreatedOnlyWhenFirstShown)
{
    MarkdownWebView view(environment);
    view.setMarkdown(u"# 合同概要"_s);
    EXPECT_EQ(view.webView(), nullptr);
    EXPECT_FALSE(environment.hasStarted());
    EXPECT_EQ(view.heightConstraint(), 200);
    ASSERT_TRUE(WebTest::showAndLoad(view));
    EXPECT_NE(view.webView(), nullptr);
    EXPECT_TRUE(environment.hasStarted());
}

TEST_F(MarkdownPageTest, emptyMarkdownShowsNoContentNoticeAndSettlesAtTheFloor)
{
    ScrollingPane pane;
    MarkdownWebView &view = pane.add(new MarkdownWebView(environment));
    render(view, pane, QString());
    EXPECT_EQ(evaluate(view, u"document.getElementById('content').textContent.trim()"_s).toString(), u"（无内容）"_s);
    ASSERT_TRUE(WebTest::waitUntil([&] { return view.heightConstraint() == 160 && view.height() == 160; }))
        << view.heightConstraint().value_or(-1) << " " << view.height();
}

TEST_F(MarkdownPageTest, rawHtmlIsSanitised)
{
    ScrollingPane pane;
    MarkdownWebView &view = pane.add(new MarkdownWebView(environment));
    render(view, pane,
           u"正文第一段。\n\n<script>window.injected = 1;</script>\n\n"
           u"<img src=\"data:,x\" onerror=\"window.injected = 2\"> <a href=\"javascript:window.injected=3\">x</a>"_s);
    EXPECT_EQ(
        evaluate(
            view,
            u"document.querySelectorAll('script').length - document.querySelectorAll('head script, body > script').length"_s)
            .toInt(),
        0);
    EXPECT_EQ(evaluate(view, u"document.querySelectorAll('#content script').length"_s).toInt(), 0);
    EXPECT_EQ(evaluate(view, u"document.querySelector('#content img').hasAttribute('onerror')"_s).toBool(), false);
    EXPECT_EQ(evaluate(view, u"String(document.querySelector('#content a').getAttribute('href'))"_s).toString(),
              u"null"_s);
    EXPECT_TRUE(
        evaluate(view, u"document.getElementById('content').textContent"_s).toString().contains(u"正文第一段。"_s));
    EXPECT_EQ(evaluate(view, u"typeof window.injected"_s).toString(), u"undefined"_s);
}

TEST_F(MarkdownPageTest, textArrivesUnchanged)
{
    const QString markdown = u"审核意见：甲方😀乙方 ' \" \\ </script> ${x} `代码` \u00a0end"_s;
    ScrollingPane pane;
    MarkdownWebView &view = pane.add(new MarkdownWebView(environment));
    render(view, pane, markdown);
    EXPECT_EQ(evaluate(view, u"markdown"_s).toString(), markdown);
    EXPECT_TRUE(evaluate(view, u"document.getElementById('content').textContent"_s)
                    .toString()
                    .contains(u"审核意见：甲方😀乙方 ' \" \\"_s));
}

TEST_F(MarkdownPageTest, riskTableKeepsShortCellsOnOneLineAndNoColumnBelowEightPercent)
{
    QString table = u"## 风险表\n\n| 条款 | 风险描述 | 等级 | 修改建议 |\n|---|---|---|---|\n"_s;
    for (int i = 1; i <= 6; ++i)
        table +=
            u"| 第%1条 | 付款期限未约定逾期责任，乙方可能无限期拖延付款，甲方资金回笼存在重大不确定性。 | %2 | 增加逾期付款违约金条款，按日万分之五计算，并约定甲方可暂停履行。 |\n"_s
                .arg(i)
                .arg(i % 3 == 0   ? u"低"_s
                     : i % 2 == 0 ? u"中"_s
                                  : u"高"_s);
    ScrollingPane pane;
    MarkdownWebView &view = pane.add(new MarkdownWebView(environment));
    render(view, pane, table);

    // One body holds every row, the header row first, so the rows are striped as they always were.
    EXPECT_EQ(evaluate(view, u"(() => { const t = document.querySelector('#content table');"
                             u" return !t.tHead && t.tBodies.length === 1 && t.tBodies[0].rows.length === 7"
                             u" && t.rows[0].cells[0].tagName === 'TH'; })()"_s)
                  .toBool(),
              true);
    // Column 3 (the level) has one-character cells: marked compact, unwrapped, one line each.
    const QString levelCells =
        u"Array.from(document.querySelectorAll('#content tr')).filter(r => r.cells[0].tagName === 'TD').map(r => r.cells[2])"_s;
    EXPECT_EQ(evaluate(view, levelCells + u".length"_s).toInt(), 6);
    EXPECT_EQ(
        evaluate(
            view,
            levelCells +
                u".every(c => c.classList.contains('compact-cell') && getComputedStyle(c).whiteSpace === 'nowrap')"_s)
            .toBool(),
        true);
    EXPECT_EQ(
        evaluate(
            view,
            levelCells +
                u".every(c => { const r = document.createRange(); r.selectNodeContents(c); return r.getClientRects().length === 1; })"_s)
            .toBool(),
        true);
    // Every cell asks for at least 8%, and every column really is at least 8% of the table.
    EXPECT_EQ(
        evaluate(
            view,
            u"Array.from(document.querySelectorAll('#content th, #content td')).every(c => parseFloat(c.style.width) >= 8)"_s)
            .toBool(),
        true);
    EXPECT_EQ(
        evaluate(
            view,
            u"(() => { const t = document.querySelector('#content table'); return Array.from(t.rows[0].cells).every(c => c.getBoundingClientRect().width >= 0.08 * t.getBoundingClientRect().width - 1); })()"_s)
            .toBool(),
        true);
}

TEST_F(MarkdownPageTest, oneLineAnswerSettlesAtTheFloorAndLongAnswerGrows)
{
    ScrollingPane shortPane;
    MarkdownWebView &shortView = shortPane.add(new MarkdownWebView(environment));
    render(shortView, shortPane, u"本合同无明显风险。"_s);
    ASSERT_TRUE(WebTest::waitUntil([&] { return shortView.heightConstraint() == 160; }));

    const QString longAnswer = numberedParagraphs(60);
    ScrollingPane longPane;
    MarkdownWebView &longView = longPane.add(new MarkdownWebView(environment));
    render(longView, longPane, longAnswer);
    ASSERT_TRUE(WebTest::waitUntil([&] {
        const int contentHeight = evaluate(longView, u"document.body.scrollHeight"_s).toInt();
        return contentHeight > 1000 && longView.heightConstraint() == contentHeight &&
               longView.height() == contentHeight;
    })) << longView.heightConstraint().value_or(-1);
}

// An answer that grows while it is written goes into the page already there: no new document,
// every update converted and cleaned like the first, updates that come faster than the page takes
// them folded into the latest, and the height following the text.
TEST_F(MarkdownPageTest, growingTextIsShownInTheSamePage)
{
    ScrollingPane pane;
    MarkdownWebView &view = pane.add(new MarkdownWebView(environment));
    render(view, pane, u"1. 第1条"_s);
    ASSERT_TRUE(WebTest::waitForScript(view.page(), u"window.firstDocument = true"_s));
    QSignalSpy loaded(&view, &LazyWebView::pageLoaded);
    QSignalSpy shown(&view, &MarkdownWebView::markdownShown);

    QString text;
    for (int i = 1; i <= 40; ++i) {
        text += u"%1. 第%1条约定的义务范围较宽，建议明确履行期限与验收标准。\n\n"_s.arg(i);
        view.updateMarkdown(text);
    }
    text += u"| 条款 | 风险 |\n|---|---|\n| 第1条 | 高 <img src=\"x\" onerror=\"window.pwned = 1\"> |\n"_s;
    view.updateMarkdown(text);
    ASSERT_TRUE(WebTest::waitUntil([&] { return !shown.isEmpty() && shown.constLast().constFirst() == text; }));
    // Folded: far fewer updates reached the page than were made.
    EXPECT_LT(shown.size(), 41);
    EXPECT_TRUE(loaded.isEmpty());
    EXPECT_TRUE(evaluate(view, u"window.firstDocument === true"_s).toBool());
    EXPECT_EQ(evaluate(view, u"document.querySelectorAll('#content li').length"_s).toInt(), 40);
    // The table is laid out as on a page of its own.
    EXPECT_TRUE(evaluate(view, u"const cells = [...document.querySelectorAll('#content td.compact-cell')];"
                               u"cells.length > 0 && cells.every(cell => cell.style.whiteSpace === 'nowrap')"_s)
                    .toBool());
    EXPECT_FALSE(
        evaluate(view, u"document.querySelector('#content [onerror]') !== null || 'pwned' in window"_s).toBool());
    ASSERT_TRUE(WebTest::waitUntil([&] { return view.heightConstraint().value_or(0) > 1000; }))
        << view.heightConstraint().value_or(-1);

    // Put away while hidden, the page is built anew with the latest text when it is shown again.
    view.hide();
    ASSERT_TRUE(WebTest::waitUntil([&] { return view.isPageDiscarded(); }));
    view.updateMarkdown(u"本合同无明显风险。"_s);
    view.show();
    ASSERT_TRUE(WebTest::waitUntil([&] { return shown.constLast().constFirst() == u"本合同无明显风险。"_s; }));
    ASSERT_TRUE(WebTest::waitForScript(
        view.page(), u"document.getElementById('content').textContent.includes('本合同无明显风险')"_s));
}

TEST_F(MarkdownPageTest, pageTallerThanAViewMayBeScrollsInsideIt)
{
    // Beyond the tallest view the engine can draw, the view stops growing and the page scrolls.
    const QString longAnswer = numberedParagraphs(400);
    ScrollingPane pane;
    MarkdownWebView &view = pane.add(new MarkdownWebView(environment));
    render(view, pane, longAnswer);
    ASSERT_TRUE(WebTest::waitUntil([&] { return view.heightConstraint() == ContentHeight::maximumViewHeight; }));
    EXPECT_TRUE(view.scrollsItself());
    EXPECT_FALSE(view.webView()->forwardsWheel());
    EXPECT_GT(evaluate(view, u"document.body.scrollHeight"_s).toInt(), ContentHeight::maximumViewHeight);
    ASSERT_TRUE(WebTest::waitForScript(
        view.page(), u"document.scrollingElement.scrollTop = 600, document.scrollingElement.scrollTop > 0"_s));

    // The next, shorter answer is as tall as its content again and passes the wheel on.
    view.setMarkdown(u"本合同无明显风险。"_s);
    ASSERT_TRUE(WebTest::waitUntil([&] { return view.heightConstraint() == 160; }));
    EXPECT_FALSE(view.scrollsItself());
    EXPECT_TRUE(view.webView()->forwardsWheel());
}

TEST_F(MarkdownPageTest, wheelOverThePageScrollsTheSurroundingPane)
{
    const QString longAnswer = numberedParagraphs(45);
    ScrollingPane pane;
    MarkdownWebView &view = pane.add(new MarkdownWebView(environment));
    render(view, pane, longAnswer);
    ASSERT_TRUE(WebTest::waitUntil([&] { return pane.area.verticalScrollBar()->maximum() > 500; }));

    QWidget *target = view.webView()->focusProxy() ? view.webView()->focusProxy() : view.webView();
    const QPoint inside(100, 100);
    QWheelEvent wheel(QPointF(inside), QPointF(target->mapToGlobal(inside)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(target, &wheel);
    QScrollBar *bar = pane.area.verticalScrollBar();
    ASSERT_TRUE(WebTest::waitUntil([&] { return bar->value() > 0; }));
    // One notch of the wheel moves the pane by one notch's worth of lines.
    EXPECT_EQ(bar->value(), QApplication::wheelScrollLines() * bar->singleStep());
}

TEST_F(MarkdownPageTest, pageStaysPutAndLinksOpenInTheSystemBrowser)
{
    QList<QUrl> opened;
    environment.setExternalLinkHandler([&opened](const QUrl &url) { opened.append(url); });
    // Page script of its own (pages run model output, so assume the worst): it tries to leave and
    // to open a window as soon as the page is ready, with no click of the user behind it.
    QWebEngineScript hostile;
    hostile.setInjectionPoint(QWebEngineScript::DocumentReady);
    hostile.setWorldId(QWebEngineScript::MainWorld);
    hostile.setSourceCode(u"window.popup = window.open('https://example.com/popup');"
                          u" setTimeout(() => { location = 'https://example.com/steal'; }, 0);"_s);
    environment.profile()->scripts()->insert(hostile);

    ScrollingPane pane;
    MarkdownWebView &view = pane.add(new MarkdownWebView(environment));
    view.setMarkdown(u"请参阅[条款说明](https://example.com/terms)。"_s);
    // The page exists once shown; it loads only when the event loop runs, so nothing is missed.
    pane.area.show();
    ASSERT_NE(view.page(), nullptr);
    QSignalSpy refusals(view.page(), &ResultWebPage::navigationRefused);
    ASSERT_TRUE(WebTest::waitForScript(view.page(), u"!!document.querySelector('#content a')"_s));
    const QUrl pageUrl = view.page()->url();
    ASSERT_TRUE(WebTest::waitUntil([&] {
        return std::any_of(refusals.cbegin(), refusals.cend(), [](const QList<QVariant> &arguments) {
            return arguments.constFirst().toUrl() == QUrl(u"https://example.com/steal"_s);
        });
    }));
    EXPECT_EQ(evaluate(view, u"window.popup === null"_s).toBool(), true);
    EXPECT_EQ(view.page()->findChildren<QWebEnginePage *>().size(), 0);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(view.page()->url(), pageUrl);

    // A click made by a script opens nothing.
    evaluate(view, u"document.querySelector('#content a').click()"_s);
    // A link the user clicks goes to the system browser; the page stays.
    const QVariantList centre =
        evaluate(view, u"(() => { const r = document.querySelector('#content a').getBoundingClientRect();"
                       u" return [r.x + r.width / 2, r.y + r.height / 2]; })()"_s)
            .toList();
    ASSERT_EQ(centre.size(), 2);
    QWidget *input = view.webView()->focusProxy() ? view.webView()->focusProxy() : view.webView();
    QTest::mouseClick(input, Qt::LeftButton, Qt::NoModifier,
                      QPoint(qRound(centre[0].toDouble()), qRound(centre[1].toDouble())));
    ASSERT_TRUE(WebTest::waitUntil([&] { return !opened.isEmpty(); }));
    EXPECT_EQ(opened, QList<QUrl>{QUrl(u"https://example.com/terms"_s)});
    EXPECT_EQ(view.page()->url(), pageUrl);
    EXPECT_TRUE(evaluate(view, u"document.getElementById('content').textContent"_s).toString().contains(u"条款说明"_s));
}

TEST_F(MarkdownPageTest, pagesCannotReachTheNetwork)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    const QString address = u"http://127.0.0.1:%1/pixel.png"_s.arg(server.serverPort());
    ScrollingPane pane;
    MarkdownWebView &view = pane.add(new MarkdownWebView(environment));
    render(view, pane, u"![追踪](%1)\n\n<img src=\"%1?second\">"_s.arg(address));
    // Both images end in an error once their requests are refused; nothing reached the server.
    ASSERT_TRUE(WebTest::waitForScript(
        view.page(),
        u"document.images.length === 2 && Array.from(document.images).every(i => i.complete && i.naturalWidth === 0)"_s));
    EXPECT_FALSE(server.hasPendingConnections());
}

TEST_F(MarkdownPageTest, inspectorIsLeftAsTheEngineMadeIt)
{
    // The inspector runs in the pages' profile; the pages' own helpers (the message channel, the
    // link catcher) have no business in it.
    MarkdownWebView view(environment);
    view.setMarkdown(u"# 合同概要"_s);
    ASSERT_TRUE(WebTest::showAndLoad(view));
    QWebEnginePage inspector(environment.profile());
    QSignalSpy loaded(&inspector, &QWebEnginePage::loadFinished);
    view.page()->setDevToolsPage(&inspector);
    ASSERT_TRUE(WebTest::waitUntil([&] { return !loaded.isEmpty(); }));
    EXPECT_EQ(WebTest::evaluate(&inspector, u"typeof window.webkit"_s).toString(), u"undefined"_s);
    EXPECT_EQ(WebTest::evaluate(view.page(), u"typeof window.webkit.messageHandlers.contentHeight"_s).toString(),
              u"object"_s);
}

TEST_F(MarkdownPageTest, pageOfAHiddenTabIsPutAwayAndComesBackAsItWas)
{
    QTabWidget tabs;
    tabs.resize(800, 600);
    auto addTab = [&tabs](MarkdownWebView *view) {
        addScrollingTab(tabs, view);
        return view;
    };
    MarkdownWebView *longView = addTab(new MarkdownWebView(environment));
    MarkdownWebView *shortView = addTab(new MarkdownWebView(environment));
    longView->setMarkdown(numberedParagraphs(400) +
                          u"| 条款 | 风险描述 | 等级 |\n|---|---|---|\n| 第1条 | 付款期限未约定 | 高 |\n"_s);
    shortView->setMarkdown(u"本合同无明显风险。"_s);
    tabs.show();
    ASSERT_TRUE(WebTest::waitUntil([&] { return longView->heightConstraint() == ContentHeight::maximumViewHeight; }));
    ASSERT_TRUE(longView->scrollsItself());
    ASSERT_TRUE(WebTest::waitForScript(longView->page(), u"scrollTo(0, 900), scrollY === 900"_s));
    const QString shown = evaluate(*longView, u"document.getElementById('content').innerHTML"_s).toString();
    ASSERT_TRUE(shown.contains(u"white-space: nowrap"_s));

    // Twice, so a page that came back once comes back again the same way.
    for (int round = 0; round < 2; ++round) {
        tabs.setCurrentIndex(1);
        ASSERT_TRUE(WebTest::waitUntil([&] { return longView->isPageDiscarded(); })) << round;
        EXPECT_FALSE(shortView->isPageDiscarded());

        QSignalSpy loaded(longView, &LazyWebView::pageLoaded);
        tabs.setCurrentIndex(0);
        ASSERT_TRUE(WebTest::waitUntil([&] { return !loaded.isEmpty(); })) << round;
        EXPECT_TRUE(loaded.constFirst().constFirst().toBool());
        EXPECT_FALSE(longView->isPageDiscarded());
        // The same content, table widths and short cells included, without loading a library or
        // converting the text again; the same height, scrolled where it was, and it still scrolls
        // to its end.
        ASSERT_TRUE(WebTest::waitForScript(longView->page(), u"scrollY === 900"_s)) << round;
        EXPECT_EQ(evaluate(*longView, u"document.getElementById('content').innerHTML"_s).toString(), shown);
        EXPECT_EQ(evaluate(*longView, u"typeof marked + ' ' + typeof DOMPurify"_s).toString(),
                  u"undefined undefined"_s);
        EXPECT_EQ(longView->heightConstraint(), ContentHeight::maximumViewHeight);
        EXPECT_TRUE(longView->scrollsItself());
        EXPECT_EQ(evaluate(*longView, u"document.querySelectorAll('#content p').length"_s).toInt(), 400);
        EXPECT_TRUE(WebTest::waitForScript(
            longView->page(),
            u"scrollTo(0, 1e9), scrollY > 0 && Math.abs(scrollY + innerHeight - document.documentElement.scrollHeight) <= 1"_s));
        ASSERT_TRUE(WebTest::waitForScript(longView->page(), u"scrollTo(0, 900), scrollY === 900"_s));
    }

    // An answer replaced while its page is put away shows the new answer when its tab comes back.
    tabs.setCurrentIndex(0);
    ASSERT_TRUE(WebTest::waitUntil([&] { return shortView->isPageDiscarded(); }));
    shortView->setMarkdown(u"# 新的结论"_s);
    tabs.setCurrentIndex(1);
    ASSERT_TRUE(WebTest::waitForScript(shortView->page(),
                                       u"document.getElementById('content').textContent.includes('新的结论')"_s));
}

TEST_F(MarkdownPageTest, switchingTabsQuicklyWhilePagesLoadLeavesNoBlankView)
{
    QTabWidget tabs;
    tabs.resize(800, 600);
    QList<MarkdownWebView *> views;
    for (int i = 0; i < 4; ++i) {
        auto *view = new MarkdownWebView(environment);
        view->setMarkdown(numberedParagraphs(20 + 40 * i));
        tabs.addTab(view, QString::number(i + 1));
        views.append(view);
    }
    tabs.show();
    for (int round = 0; round < 12; ++round) {
        tabs.setCurrentIndex(round % 4);
        QTest::qWait(round % 3 == 0 ? 5 : 150);
    }
    // Every tab, shown once more, has its whole answer, whatever was under way when it was hidden.
    for (int i = 0; i < 4; ++i) {
        tabs.setCurrentIndex(i);
        ASSERT_TRUE(WebTest::waitForScript(views[i]->page(),
                                           u"document.querySelectorAll('#content p').length === %1"_s.arg(20 + 40 * i)))
            << i;
    }
}
