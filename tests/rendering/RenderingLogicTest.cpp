#include "rendering/BundledScripts.h"
#include "rendering/ContentHeight.h"
#include "rendering/MarkdownPage.h"
#include "rendering/MermaidCode.h"
#include "rendering/MermaidPage.h"
#include "rendering/MermaidZoom.h"
#include "rendering/PageRequestFilter.h"
#include "rendering/ResultWebPage.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

TEST(NormalizedMermaid, stripsOnlyPlainAndMermaidFenceLines)
{
    struct Case {
        QString content;
        std::optional<QString> expected;
    };
    const QString code = u"flowchart TD\n    A[开始] --> B[结束]"_s;
    const Case cases[] = {
        {u"```mermaid\n"_s + code + u"\n```"_s, code},
        {u"```MERMAID\n"_s + code + u"\n```"_s, code},
        {u"  \n```Mermaid  \n"_s + code + u"\n  ```  \n\n"_s, code},
        {code, code},
        {u"\n\n"_s + code + u"\n"_s, code},
        // Another language tag, or a space before the tag, is not a mermaid fence: kept.
        {u"```flowchart\n"_s + code + u"\n```"_s, u"```flowchart\n"_s + code},
        {u"``` mermaid\n"_s + code + u"\n```"_s, u"``` mermaid\n"_s + code},
        // Prose before the fence: the answer does not start with a fence and passes unchanged.
        {u"下面是流程图：\n```mermaid\n"_s + code + u"\n```"_s, u"下面是流程图：\n```mermaid\n"_s + code + u"\n```"_s},
        // Fence lines inside are dropped wherever they stand; other lines keep their indentation.
        {u"```mermaid\nflowchart TD\n```\n  A --> B\n```"_s, u"flowchart TD\n  A --> B"_s},
        {u"```mermaid\n```"_s, std::nullopt},
        {u"```\n\n```"_s, std::nullopt},
        {u"   \n\t "_s, std::nullopt},
        {QString(), std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MermaidCode::normalizedMermaid(c.content), c.expected) << c.content.toStdString();
}

TEST(MermaidPage, templateStringEscapingDoublesBackslashesAndEscapesBackticksAndPlaceholders)
{
    EXPECT_EQ(MermaidPage::escapedForTemplateString(u"a\\b `c` ${d} $e {f}"_s), u"a\\\\b \\`c\\` \\${d} $e {f}"_s);
    EXPECT_EQ(MermaidPage::escapedForTemplateString(u"\\${x}"_s), u"\\\\\\${x}"_s);
    // Nothing in the code may end the script element the string stands in.
    EXPECT_EQ(MermaidPage::escapedForTemplateString(u"A <--> B</script><!--"_s),
              u"A \\x3C--> B\\x3C/script>\\x3C!--"_s);
}

TEST(MermaidZoom, stepsStayWithinHalfAndThreeTimes)
{
    MermaidZoom zoom;
    EXPECT_DOUBLE_EQ(zoom.magnification(), 1.0);
    zoom.zoomOut();
    EXPECT_DOUBLE_EQ(zoom.magnification(), 0.8);
    zoom.zoomOut();
    EXPECT_DOUBLE_EQ(zoom.magnification(), 0.6);
    zoom.zoomOut();
    EXPECT_DOUBLE_EQ(zoom.magnification(), 0.5);
    zoom.zoomOut();
    EXPECT_DOUBLE_EQ(zoom.magnification(), 0.5);
    zoom.setMagnification(2.9);
    zoom.zoomIn();
    EXPECT_DOUBLE_EQ(zoom.magnification(), 3.0);
    zoom.zoomIn();
    EXPECT_DOUBLE_EQ(zoom.magnification(), 3.0);
    zoom.reset();
    EXPECT_DOUBLE_EQ(zoom.magnification(), 1.0);
    for (int i = 0; i < 10; ++i)
        zoom.zoomIn();
    EXPECT_DOUBLE_EQ(zoom.magnification(), 3.0);
    zoom.setMagnification(7.0);
    EXPECT_DOUBLE_EQ(zoom.magnification(), 3.0);
    zoom.setMagnification(0.1);
    EXPECT_DOUBLE_EQ(zoom.magnification(), 0.5);
}

TEST(ContentHeight, acceptsOnlyPositiveNumbersAndKeepsTheFloor)
{
    EXPECT_EQ(ContentHeight::positiveNumber(QVariant(qlonglong(420))), 420.0);
    EXPECT_EQ(ContentHeight::positiveNumber(QVariant(420.5)), 420.5);
    EXPECT_EQ(ContentHeight::positiveNumber(QVariant(7)), 7.0);
    EXPECT_FALSE(ContentHeight::positiveNumber(QVariant(0)));
    EXPECT_FALSE(ContentHeight::positiveNumber(QVariant(-3.0)));
    EXPECT_FALSE(ContentHeight::positiveNumber(QVariant(u"420"_s)));
    EXPECT_FALSE(ContentHeight::positiveNumber(QVariant(true)));
    EXPECT_FALSE(ContentHeight::positiveNumber(QVariant()));
    EXPECT_FALSE(ContentHeight::positiveNumber(QVariant(std::numeric_limits<double>::quiet_NaN())));

    EXPECT_EQ(ContentHeight::viewHeight(40, 160), 160);
    EXPECT_EQ(ContentHeight::viewHeight(900.2, 160), 901);
    EXPECT_EQ(ContentHeight::viewHeight(150, 200), 200);
    EXPECT_EQ(ContentHeight::viewHeight(8000, 160), 8000);
    EXPECT_EQ(ContentHeight::viewHeight(25000, 160), 8000);
    EXPECT_EQ(ContentHeight::viewHeight(1e300, 160), 8000);
    EXPECT_FALSE(ContentHeight::needsOwnScrolling(8000));
    EXPECT_TRUE(ContentHeight::needsOwnScrolling(8000.5));
}

TEST(BundledScripts, usesOnlyRealLibraryFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path();
    EXPECT_FALSE(MarkdownPage::bundledScriptBase64(u"marked.min"_s, folder));

    // 100 bytes, 256 bytes: too small to be the library.
    writeFile(folder + u"/marked.min.js"_s, QByteArray(100, 'x'));
    EXPECT_FALSE(MarkdownPage::bundledScriptBase64(u"marked.min"_s, folder));
    writeFile(folder + u"/marked.min.js"_s, QByteArray(256, 'x'));
    EXPECT_FALSE(MarkdownPage::bundledScriptBase64(u"marked.min"_s, folder));

    writeFile(folder + u"/marked.min.js"_s, QByteArray(300, 'x') + "[Placeholder]");
    EXPECT_FALSE(MarkdownPage::bundledScriptBase64(u"marked.min"_s, folder));

    const QByteArray library = "/* marked */ " + QByteArray(257, 'm') + "\xff";
    writeFile(folder + u"/marked.min.js"_s, library);
    EXPECT_EQ(MarkdownPage::bundledScriptBase64(u"marked.min"_s, folder), QString::fromLatin1(library.toBase64()));

    // A file that is not UTF-8 is not a placeholder, whatever it contains.
    writeFile(folder + u"/dompurify.min.js"_s, QByteArray(300, 'x') + "[Placeholder]\xff\xfe");
    EXPECT_TRUE(MarkdownPage::bundledScriptBase64(u"dompurify.min"_s, folder));

    // The mermaid library must be larger than 1024 bytes and has its own placeholder marker.
    writeFile(folder + u"/mermaid.min.js"_s, QByteArray(1024, 'x'));
    EXPECT_FALSE(MermaidPage::bundledMermaidBase64(folder));
    writeFile(folder + u"/mermaid.min.js"_s, QByteArray(2000, 'x') + "[Mermaid Placeholder]");
    EXPECT_FALSE(MermaidPage::bundledMermaidBase64(folder));
    writeFile(folder + u"/mermaid.min.js"_s, QByteArray(2000, 'x') + "[Placeholder]");
    EXPECT_TRUE(MermaidPage::bundledMermaidBase64(folder));
}

TEST(MarkdownPage, assemblesPiecesAroundTheBase64Text)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString markdown = u"# 标题 </script> ' \\ 😀"_s;
    const QString page = MarkdownPage::html(markdown, dir.path());
    EXPECT_TRUE(page.startsWith(u"<!DOCTYPE html>\n<html>\n<head>\n    <meta charset=\"utf-8\" />"_s));
    EXPECT_TRUE(page.contains(
        u"    </style>\n    <script src=\"https://cdn.jsdelivr.net/npm/dompurify@3.0.6/dist/purify.min.js\"></script>\n"
        u"    <script src=\"https://cdn.jsdelivr.net/npm/marked@12.0.2/marked.min.js\"></script>\n</head>"_s));
    EXPECT_TRUE(page.contains(u"const markdown = decodeBase64Unicode('"_s +
                              QString::fromLatin1(markdown.toUtf8().toBase64()) + u"');\n"_s));
    EXPECT_FALSE(page.contains(u"标题"_s));
    EXPECT_TRUE(page.endsWith(u"    </script>\n</body>\n</html>"_s));

    writeFile(dir.path() + u"/marked.min.js"_s, QByteArray(400, 'm'));
    const QString embedded = MarkdownPage::html(QString(), dir.path());
    EXPECT_TRUE(embedded.contains(u"<script>\n    const markedSource = atob('"_s +
                                  QString::fromLatin1(QByteArray(400, 'm').toBase64()) +
                                  u"');\n    (function(){eval(markedSource);})();\n</script>"_s));
    EXPECT_TRUE(embedded.contains(u"purify.min.js\"></script>\n    <script>\n    const markedSource"_s));
    EXPECT_TRUE(embedded.contains(u"decodeBase64Unicode('');"_s));
}

TEST(MermaidPage, layoutsDifferInOverflowPaddingAndSvgRule)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString inlinePage = MermaidPage::html(u"graph TD\nA-->B"_s, MermaidWebViewLayout::inline_, dir.path());
    const QString zoomPage = MermaidPage::html(u"graph TD\nA-->B"_s, MermaidWebViewLayout::zoom, dir.path());
    EXPECT_TRUE(inlinePage.contains(u"            overflow: hidden;\n"_s));
    EXPECT_TRUE(inlinePage.contains(u".container { padding: 12px; }\n"_s));
    EXPECT_TRUE(inlinePage.contains(
        u"        svg { max-width: 100% !important; height: auto !important; }\n        .node rect"_s));
    EXPECT_TRUE(zoomPage.contains(u"            overflow: auto;\n"_s));
    EXPECT_TRUE(zoomPage.contains(u".container { padding: 24px; }\n"_s));
    EXPECT_TRUE(zoomPage.contains(u"        svg { max-width: none !important; height: auto !important; }\n"_s));
    EXPECT_TRUE(inlinePage.contains(
        u"    </style>\n    <script src=\"https://cdn.jsdelivr.net/npm/mermaid@10/dist/mermaid.min.js\"></script>\n    <script>\n"_s));
    EXPECT_TRUE(inlinePage.contains(u"const code = `graph TD\nA-->B`;\n"_s));
}

TEST(PageSafety, onlyThePagesAndTheLibraryFallbacksAreReachable)
{
    const char *allowed[] = {
        "pactora-page://result/page-3.html",
        "data:image/png;base64,AAAA",
        "https://cdn.jsdelivr.net/npm/dompurify@3.0.6/dist/purify.min.js",
        "https://cdn.jsdelivr.net/npm/marked@12.0.2/marked.min.js",
        "https://cdn.jsdelivr.net/npm/mermaid@10/dist/mermaid.min.js",
    };
    const char *blocked[] = {
        "https://cdn.jsdelivr.net/npm/evil@1/x.js",
        "https://cdn.jsdelivr.net/npm/marked@12.0.2/marked.min.js?x=1",
        "http://cdn.jsdelivr.net/npm/marked@12.0.2/marked.min.js",
        "https://example.com/track.png",
        "http://127.0.0.1:8080/",
        "file:///etc/passwd",
        "qrc:/rendering/pages/markdown-head.html",
        "ws://127.0.0.1/",
    };
    for (const char *url : allowed)
        EXPECT_TRUE(PageRequestFilter::isAllowed(QUrl(QString::fromLatin1(url)))) << url;
    for (const char *url : blocked)
        EXPECT_FALSE(PageRequestFilter::isAllowed(QUrl(QString::fromLatin1(url)))) << url;

    EXPECT_TRUE(ResultWebPage::opensExternally(QUrl(u"https://example.com/a"_s)));
    EXPECT_TRUE(ResultWebPage::opensExternally(QUrl(u"mailto:a@example.com"_s)));
    EXPECT_FALSE(ResultWebPage::opensExternally(QUrl(u"file:///etc/passwd"_s)));
    EXPECT_FALSE(ResultWebPage::opensExternally(QUrl(u"javascript:alert(1)"_s)));
    EXPECT_FALSE(ResultWebPage::opensExternally(QUrl(u"pactora-page://result/page-1.html#x"_s)));
}
