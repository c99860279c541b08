// Answers written to attack the page: none of them may run script, reach the network, or open
// anything without the user, and page script may not reach the application's bridge.
#include "WebTestSupport.h"

#include "rendering/MarkdownWebView.h"
#include "rendering/MermaidWebView.h"
#include "rendering/PassthroughWebView.h"
#include "rendering/ResultWebPage.h"
#include "rendering/WebPageEnvironment.h"

#include <QFile>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

class HostilePageTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { WebPageEnvironment::registerPageScheme(); }

    void SetUp() override
    {
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
        environment.setExternalLinkHandler([this](const QUrl &url) { opened.append(url); });
        // What a payload calls if it ever runs: it sets the marker, and asks the local server.
        QWebEngineScript marker;
        marker.setInjectionPoint(QWebEngineScript::DocumentCreation);
        marker.setWorldId(QWebEngineScript::MainWorld);
        marker.setSourceCode(
            u"window.pwn = function (how) { window.pwned = how; fetch('%1/' + how).catch(() => {}); };"_s.arg(
                serverAddress()));
        environment.profile()->scripts()->insert(marker);
    }

    QString serverAddress() const { return u"http://127.0.0.1:%1"_s.arg(server.serverPort()); }

    // Clicks the first element matching selector as the user would (a real mouse click on the view).
    bool clickAsTheUser(LazyWebView &view, const QString &selector)
    {
        const QVariantList centre =
            WebTest::evaluate(
                view.page(),
                u"(() => { const e = document.querySelector(\"%1\"); if (!e) return [];"
                u" const r = e.getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2]; })()"_s.arg(
                    selector))
                .toList();
        if (centre.size() != 2)
            return false;
        QWidget *input = view.webView()->focusProxy() ? view.webView()->focusProxy() : view.webView();
        QTest::mouseClick(input, Qt::LeftButton, Qt::NoModifier,
                          QPoint(qRound(centre[0].toDouble()), qRound(centre[1].toDouble())));
        return true;
    }

    // Shows the diagram and waits until mermaid has drawn it.
    void showDiagram(MermaidWebView &view, const QString &code)
    {
        view.resize(700, 400);
        view.setMermaidDiagram(code);
        ASSERT_TRUE(WebTest::showAndLoad(view));
        ASSERT_TRUE(WebTest::waitForScript(view.page(),
                                           u"!!document.querySelector('#diagram').getAttribute('data-processed') && "
                                           u"!!document.querySelector('#diagram svg .node')"_s));
    }

    // Gives any payload time to fire, then checks that none did.
    void expectNothingHappened(LazyWebView &view, const std::string &what)
    {
        QTest::qWait(600);
        EXPECT_EQ(WebTest::evaluate(view.page(), u"String(window.pwned)"_s).toString().toStdString(), "undefined")
            << what;
        EXPECT_FALSE(server.hasPendingConnections()) << what;
        EXPECT_TRUE(opened.isEmpty()) << what;
        EXPECT_TRUE(view.page()->url().scheme() == QLatin1String(WebPageEnvironment::pageScheme)) << what;
    }

    QTcpServer server;
    QList<QUrl> opened;
    WebPageEnvironment environment{WebTest::libraryFolder()};
};

TEST_F(HostilePageTest, markdownAnswersRunNoScriptAndLoadNothing)
{
    const QString local = serverAddress();
    const struct {
        const char *what;
        QString markdown;
        QString clickOn;
    } cases[] = {
        {"handler in a table cell",
         u"| 条款 | 风险 |\n|---|---|\n| 第1条 | <img src=\"x\" onerror=\"pwn('table')\"> |\n"_s,
         {}},
        {"handler in a heading", u"# 标题 <img src=\"x\" onerror=\"pwn('heading')\">\n"_s, {}},
        {"handler in a list",
         u"- 第一项 <b onmouseover=\"pwn('list')\">悬停</b>\n- <img src=x onerror=pwn('list2')>\n"_s, u"#content b"_s},
        {"handler on a link", u"<a href=\"#\" onclick=\"pwn('link')\">点击</a>\n"_s, u"#content a"_s},
        {"svg onload", u"<svg onload=\"pwn('svg')\"><rect width=\"10\" height=\"10\"/></svg>\n"_s, {}},
        {"iframe srcdoc", u"<iframe srcdoc=\"<script>parent.pwn('iframe')</script>\"></iframe>\n"_s, {}},
        {"form", u"<form action=\"%1/form\" method=\"get\"><button id=\"send\">提交</button></form>\n"_s.arg(local),
         u"#send"_s},
        {"meta refresh", u"<meta http-equiv=\"refresh\" content=\"0;url=%1/refresh\">\n正文\n"_s.arg(local), {}},
        {"javascript: link", u"[打开](javascript:pwn('js-link'))\n"_s, u"#content a"_s},
        {"javascript: link in html", u"<a href=\"javascript:pwn('js-html')\">打开</a>\n"_s, u"#content a"_s},
        {"data: link", u"[打开](data:text/html,<script>pwn('data')</script>)\n"_s, u"#content a"_s},
        {"object", u"<object data=\"%1/object\"></object><embed src=\"%1/embed\">\n"_s.arg(local), {}},
    };
    for (const auto &c : cases) {
        MarkdownWebView view(environment);
        view.resize(700, 400);
        view.setMarkdown(c.markdown);
        ASSERT_TRUE(WebTest::showAndLoad(view)) << c.what;
        // The page script has rendered (the cleaned content may well be empty).
        ASSERT_TRUE(WebTest::waitForScript(view.page(), u"typeof shownContent === 'string'"_s)) << c.what;
        if (!c.clickOn.isEmpty())
            clickAsTheUser(view, c.clickOn);
        expectNothingHappened(view, c.what);
    }
}

TEST_F(HostilePageTest, markdownAnswerBroughtBackAfterBeingPutAwayStillRunsNothing)
{
    // A page put away comes back built from the cleaned HTML it showed. What the cleaning kept
    // stays as harmless there, markup that would open a script element if written raw included.
    MarkdownWebView view(environment);
    view.resize(700, 400);
    view.setMarkdown(u"| 条款 | 风险 |\n|---|---|\n| 第1条 | <img src=\"x\" onerror=\"pwn('table')\"> |\n\n"
                     u"<svg onload=\"pwn('svg')\"><rect width=\"10\" height=\"10\"/></svg>\n\n"
                     u"<span title=\"<script>pwn('title')\">标题</span> "
                     u"`</script><script>pwn('code')</script>`\n\n"
                     u"[条款说明](https://example.com/terms) [打开](javascript:pwn('js-link'))\n"_s);
    ASSERT_TRUE(WebTest::showAndLoad(view));
    ASSERT_TRUE(WebTest::waitForScript(view.page(), u"typeof shownContent === 'string'"_s));
    const QString shown = WebTest::evaluate(view.page(), u"document.getElementById('content').innerHTML"_s).toString();
    ASSERT_EQ(WebTest::evaluate(view.page(), u"document.querySelector('#content span[title]').title"_s).toString(),
              u"<script>pwn('title')"_s);

    view.hide();
    ASSERT_TRUE(WebTest::waitUntil([&] { return view.isPageDiscarded(); }));
    QSignalSpy loaded(&view, &LazyWebView::pageLoaded);
    view.show();
    ASSERT_TRUE(WebTest::waitUntil([&] { return !loaded.isEmpty(); }));
    ASSERT_TRUE(loaded.constFirst().constFirst().toBool());
    EXPECT_EQ(WebTest::evaluate(view.page(), u"typeof marked"_s).toString(), u"undefined"_s);
    EXPECT_EQ(WebTest::evaluate(view.page(), u"document.getElementById('content').innerHTML"_s).toString(), shown);
    clickAsTheUser(view, u"#content a:not([href])"_s);
    expectNothingHappened(view, "brought back");
    // A real link still goes to the system browser when the user clicks it.
    ASSERT_TRUE(clickAsTheUser(view, u"#content a[href]"_s));
    ASSERT_TRUE(WebTest::waitUntil([&] { return !opened.isEmpty(); }));
    EXPECT_EQ(opened, QList<QUrl>{QUrl(u"https://example.com/terms"_s)});
}

TEST_F(HostilePageTest, diagramClickLinesRunNothing)
{
    MermaidWebView view(environment, MermaidWebViewLayout::inline_);
    showDiagram(view, u"flowchart LR\n    A[签约] --> B[付款]\n    click A call pwn(\"call\")\n"
                      u"    click B href \"javascript:pwn('href')\"\n"_s);
    clickAsTheUser(view, u"#diagram .node"_s);
    QTest::qWait(1200);
    clickAsTheUser(view, u"#diagram .node:last-of-type"_s);
    expectNothingHappened(view, "mermaid click");
}

TEST_F(HostilePageTest, diagramsStillDrawLabelsLineBreaksAndChinese)
{
    MermaidWebView view(environment, MermaidWebViewLayout::inline_);
    showDiagram(view, u"flowchart TD\n    A[\"甲方<br/>提交申请\"] --> B{审核通过?}\n    B -->|是| C[签署合同]\n"
                      u"    B -->|否| D[退回修改]\n"_s);
    ASSERT_EQ(WebTest::evaluate(view.page(), u"document.querySelectorAll('#diagram svg .node').length"_s).toInt(), 4);
    const QString text =
        WebTest::evaluate(view.page(), u"document.querySelector('#diagram svg').textContent"_s).toString();
    for (const QString &label : {u"甲方"_s, u"提交申请"_s, u"审核通过?"_s, u"签署合同"_s, u"退回修改"_s, u"是"_s})
        EXPECT_TRUE(text.contains(label)) << label.toStdString();
    // The line break stays a line break: the first label is two lines high.
    EXPECT_EQ(WebTest::evaluate(view.page(), u"document.querySelectorAll('#diagram svg .node br').length"_s).toInt(),
              1);
}

TEST_F(HostilePageTest, diagramStatusCarriesOnlyPlainDataCutToSize)
{
    // A page that does not check its code says nothing by itself; whatever calls the handler gets
    // only the fields it knows across, cut to size.
    MermaidWebView view(environment, MermaidWebViewLayout::inline_);
    view.setParseFirst(false);
    QSignalSpy failed(&view, &MermaidWebView::diagramFailed);
    showDiagram(view, u"flowchart LR\n    A[签约] --> B[付款]"_s);
    QTest::qWait(300);
    EXPECT_TRUE(failed.isEmpty());
    WebTest::evaluate(view.page(),
                      u"window.webkit.messageHandlers.diagramStatus.postMessage({ drawn: 'yes', line: 3,"
                      u" message: 'x'.repeat(10000), expected: ['\\'SEMI\\'', 5, { toString() { pwn('token'); } }],"
                      u" get extra() { pwn('getter'); return 1; } })"_s);
    ASSERT_TRUE(WebTest::waitUntil([&] { return !failed.isEmpty(); }));
    const auto error = failed.constFirst().constFirst().value<MermaidParseError>();
    EXPECT_EQ(error.line, 3);
    EXPECT_EQ(error.message, QString(4000, u'x'));
    EXPECT_EQ(error.expected, QStringList{u"'SEMI'"_s});
    expectNothingHappened(view, "diagram status");
}

TEST_F(HostilePageTest, pageScriptCannotReachTheBridge)
{
    MarkdownWebView view(environment);
    view.resize(700, 400);
    view.setMarkdown(u"请参阅[条款说明](https://example.com/terms)。"_s);
    ASSERT_TRUE(WebTest::showAndLoad(view));
    ASSERT_TRUE(WebTest::waitForScript(view.page(), u"!!document.querySelector('#content a')"_s));
    // The page's own world has no transport to the application, only the height message.
    EXPECT_EQ(WebTest::evaluate(view.page(), u"typeof qt"_s).toString(), u"undefined"_s);
    EXPECT_EQ(WebTest::evaluate(view.page(), u"Object.keys(window.webkit.messageHandlers).join()"_s).toString(),
              u"contentHeight,diagramStatus"_s);

    // Even a script that has the bridge's world and calls the transport directly opens nothing
    // unless the user has just clicked.
    QFile channelLibrary(u":/qtwebchannel/qwebchannel.js"_s);
    ASSERT_TRUE(channelLibrary.open(QIODevice::ReadOnly));
    const QString callDirectly =
        QString::fromUtf8(channelLibrary.readAll()) +
        u"\nnew QWebChannel(qt.webChannelTransport, c => c.objects.externalLink.open('https://example.com/leak'));"_s;
    view.page()->runJavaScript(callDirectly, QWebEngineScript::ApplicationWorld);
    QTest::qWait(1000);
    EXPECT_TRUE(opened.isEmpty());

    // The same call right after a real click goes through (the call above did reach the bridge).
    QWidget *input = view.webView()->focusProxy() ? view.webView()->focusProxy() : view.webView();
    QTest::mouseClick(input, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    view.page()->runJavaScript(callDirectly, QWebEngineScript::ApplicationWorld);
    ASSERT_TRUE(WebTest::waitUntil([&] { return !opened.isEmpty(); }));
    EXPECT_EQ(opened, QList<QUrl>{QUrl(u"https://example.com/leak"_s)});
}
