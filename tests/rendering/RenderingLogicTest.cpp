/*
 * Unit checks for the pure rendering helpers that need no running web engine. They cover the
 * escaping and base64 embedding of text in generated pages, the clamping of zoom and view heights,
 * and which bundled library files count as real. They also cover which addresses a page may load
 * or open, the gate that ties link opening to a user action, and the content security policy that
 * hashes each inline script. Most tests trace a value through one helper and compare it with the
 * exact expected string or number; the page tests also compare a restored page against the full
 * page built for the same layout.
 */
#include "look/ExternalLinks.h"
#include "rendering/BundledScripts.h"
#include "rendering/ContentHeight.h"
#include "rendering/LinkOpenGate.h"
#include "rendering/MarkdownPage.h"
#include "rendering/MermaidPage.h"
#include "rendering/MermaidZoom.h"
#include "rendering/PageAddresses.h"
#include "rendering/PagePolicy.h"
#include "rendering/PageRequestFilter.h"
#include "rendering/ResultWebPage.h"
#include "rendering/WebPageEnvironment.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A failed open records a fatal failure and returns from this helper only, so the calling test
// keeps running; the QFile destructor closes the file, so the bytes are on disk before the next
// read.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

TEST(MermaidPage, templateStringEscapingDoublesBackslashesAndEscapesBackticksAndPlaceholders)
{
    // Traced: each backslash becomes two, each backtick gets a backslash, and only the pair "${"
    // is escaped, so a lone "$" or "{" passes through.
    EXPECT_EQ(MermaidPage::escapedForTemplateString(u"a\\b `c` ${d} $e {f}"_s), u"a\\\\b \\`c\\` \\${d} $e {f}"_s);
    // Order matters here: the backslash is doubled first, then "${" gains its own backslash,
    // giving three backslashes before "${x}" rather than two.
    EXPECT_EQ(MermaidPage::escapedForTemplateString(u"\\${x}"_s), u"\\\\\\${x}"_s);
    // Nothing in the code may end the script element the string stands in.
    EXPECT_EQ(MermaidPage::escapedForTemplateString(u"A <--> B</script><!--"_s),
              u"A \\x3C--> B\\x3C/script>\\x3C!--"_s);
}

// The zoom starts at 1.0, is clamped to the range 0.5 to 3.0, and reset returns it to 1.0.
TEST(MermaidZoom, stepsStayWithinHalfAndThreeTimes)
{
    MermaidZoom zoom;
    EXPECT_DOUBLE_EQ(zoom.magnification(), 1.0);
    // Each step out here subtracts 0.2: 1.0, 0.8, 0.6, then 0.4 is clamped up to 0.5, and a
    // further step stays there.
    zoom.zoomOut();
    EXPECT_DOUBLE_EQ(zoom.magnification(), 0.8);
    zoom.zoomOut();
    EXPECT_DOUBLE_EQ(zoom.magnification(), 0.6);
    zoom.zoomOut();
    EXPECT_DOUBLE_EQ(zoom.magnification(), 0.5);
    zoom.zoomOut();
    EXPECT_DOUBLE_EQ(zoom.magnification(), 0.5);
    // From 2.9 one step in would pass 3.0, so the result is clamped to exactly 3.0 rather than
    // 3.1.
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
    // Setting a value directly is clamped the same way as stepping: 7.0 gives 3.0 and 0.1 gives
    // 0.5.
    zoom.setMagnification(7.0);
    EXPECT_DOUBLE_EQ(zoom.magnification(), 3.0);
    zoom.setMagnification(0.1);
    EXPECT_DOUBLE_EQ(zoom.magnification(), 0.5);
}

// positiveNumber turns a value reported by the page into a height only when it is a real number
// above zero; viewHeight rounds up, applies a floor and caps at 2000.
TEST(ContentHeight, acceptsOnlyPositiveNumbersAndKeepsTheFloor)
{
    // Integer and floating kinds of QVariant are both accepted and come back as doubles.
    EXPECT_EQ(ContentHeight::positiveNumber(QVariant(qlonglong(420))), 420.0);
    EXPECT_EQ(ContentHeight::positiveNumber(QVariant(420.5)), 420.5);
    EXPECT_EQ(ContentHeight::positiveNumber(QVariant(7)), 7.0);
    EXPECT_FALSE(ContentHeight::positiveNumber(QVariant(0)));
    EXPECT_FALSE(ContentHeight::positiveNumber(QVariant(-3.0)));
    // Text that reads as a number, a boolean, an empty variant and NaN are all refused, so only
    // genuine numeric values from the page set a height.
    EXPECT_FALSE(ContentHeight::positiveNumber(QVariant(u"420"_s)));
    EXPECT_FALSE(ContentHeight::positiveNumber(QVariant(true)));
    EXPECT_FALSE(ContentHeight::positiveNumber(QVariant()));
    EXPECT_FALSE(ContentHeight::positiveNumber(QVariant(std::numeric_limits<double>::quiet_NaN())));

    // The second argument is the floor: 40 is raised to 160, and with a floor of 200 a content
    // height of 150 gives 200.
    EXPECT_EQ(ContentHeight::viewHeight(40, 160), 160);
    // Fractional heights round up, 900.2 to 901, so the view is never a pixel short of its
    // content.
    EXPECT_EQ(ContentHeight::viewHeight(900.2, 160), 901);
    EXPECT_EQ(ContentHeight::viewHeight(150, 200), 200);
    EXPECT_EQ(ContentHeight::viewHeight(2000, 160), 2000);
    // Heights above 2000 are capped at 2000, even 1e300, which never reaches an integer conversion
    // unclamped.
    EXPECT_EQ(ContentHeight::viewHeight(25000, 160), 2000);
    EXPECT_EQ(ContentHeight::viewHeight(1e300, 160), 2000);
    // Exactly 2000 still fits in the view; anything above it, such as 2000.5, makes the page
    // scroll itself.
    EXPECT_FALSE(ContentHeight::needsOwnScrolling(2000));
    EXPECT_TRUE(ContentHeight::needsOwnScrolling(2000.5));
}

// libraryFile returns a library's bytes only when the file exists, is larger than that library's
// minimum size and is not a UTF-8 placeholder text.
TEST(BundledScripts, usesOnlyRealLibraryFiles)
{
    using BundledScripts::libraryFile;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path();
    // A missing file gives no library.
    EXPECT_FALSE(libraryFile(folder, BundledScripts::marked));

    // 100 bytes, 256 bytes: too small to be the library.
    writeFile(folder + u"/marked.min.js"_s, QByteArray(100, 'x'));
    EXPECT_FALSE(libraryFile(folder, BundledScripts::marked));
    writeFile(folder + u"/marked.min.js"_s, QByteArray(256, 'x'));
    // 256 bytes is still refused, so the file must be strictly larger than 256 bytes.
    EXPECT_FALSE(libraryFile(folder, BundledScripts::marked));

    // Large enough, but valid UTF-8 text with the placeholder marker, so it is refused.
    writeFile(folder + u"/marked.min.js"_s, QByteArray(300, 'x') + "[Placeholder]");
    EXPECT_FALSE(libraryFile(folder, BundledScripts::marked));

    // The trailing 0xff byte makes the file invalid UTF-8, and it must come back byte for byte.
    const QByteArray library = "/* marked */ " + QByteArray(257, 'm') + "\xff";
    writeFile(folder + u"/marked.min.js"_s, library);
    EXPECT_EQ(libraryFile(folder, BundledScripts::marked), library);

    // A file that is not UTF-8 is not a placeholder, whatever it contains.
    writeFile(folder + u"/dompurify.min.js"_s, QByteArray(300, 'x') + "[Placeholder]\xff\xfe");
    // Only valid UTF-8 text is searched for the marker, so these non-UTF-8 bytes count as a real
    // library.
    EXPECT_TRUE(libraryFile(folder, BundledScripts::dompurify));

    // The mermaid library must be larger than 1024 bytes and has its own placeholder marker.
    writeFile(folder + u"/mermaid.min.js"_s, QByteArray(1024, 'x'));
    // Exactly 1024 bytes is refused for mermaid.
    EXPECT_FALSE(libraryFile(folder, BundledScripts::mermaid));
    writeFile(folder + u"/mermaid.min.js"_s, QByteArray(2000, 'x') + "[Mermaid Placeholder]");
    EXPECT_FALSE(libraryFile(folder, BundledScripts::mermaid));
    writeFile(folder + u"/mermaid.min.js"_s, QByteArray(2000, 'x') + "[Placeholder]");
    // The general marker does not disqualify mermaid; only its own marker does.
    EXPECT_TRUE(libraryFile(folder, BundledScripts::mermaid));
}

// The page is fixed head text, library script tags, the markdown as base64 of its UTF-8 bytes, and
// fixed closing text.
TEST(MarkdownPage, assemblesPiecesAroundTheBase64Text)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // CJK text, a closing script tag, a quote, a backslash and an emoji: base64 keeps each of them
    // from ending the string literal or the script.
    const QString markdown = u"# 标题 </script> ' \\ 😀"_s;
    const QString page = MarkdownPage::html(markdown, dir.path());
    EXPECT_TRUE(page.startsWith(u"<!DOCTYPE html>\n<html>\n<head>\n    <meta charset=\"utf-8\" />"_s));
    EXPECT_TRUE(page.contains(
        u"    </style>\n    <script src=\"https://cdn.jsdelivr.net/npm/dompurify@3.5.1/dist/purify.min.js\"></script>\n"
        u"    <script src=\"https://cdn.jsdelivr.net/npm/marked@12.0.2/marked.min.js\"></script>\n</head>"_s));
    EXPECT_TRUE(page.contains(u"const markdown = decodeBase64Unicode('"_s +
                              QString::fromLatin1(markdown.toUtf8().toBase64()) + u"');\n"_s));
    // The raw text never appears in the page, only its encoding.
    EXPECT_FALSE(page.contains(u"标题"_s));
    EXPECT_TRUE(page.endsWith(u"    </script>\n</body>\n</html>"_s));

    // A real local library is served to the page by the page scheme.
    writeFile(dir.path() + u"/marked.min.js"_s, QByteArray(400, 'm'));
    const QString local = MarkdownPage::html(QString(), dir.path());
    EXPECT_TRUE(
        local.contains(u"purify.min.js\"></script>\n    <script src=\"pactora-page://result/library/marked.min.js\">"
                       u"</script>\n</head>"_s));
    // An empty text encodes to an empty string literal.
    EXPECT_TRUE(local.contains(u"decodeBase64Unicode('');"_s));
}

// restoredHtml embeds already rendered HTML instead of markdown, so the page loads no library and
// runs a single script.
TEST(MarkdownPage, restoredPageIsTheSameDocumentBuiltFromTheShownHtml)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString shown = u"<p title=\"</script><script>x()</script>\">标题 ' \\ 😀</p>"_s;
    const QString restored = MarkdownPage::restoredHtml(shown);
    EXPECT_TRUE(restored.contains(u"        const shownContent = decodeBase64Unicode('"_s +
                                  QString::fromLatin1(shown.toUtf8().toBase64()) + u"');\n"_s));
    EXPECT_FALSE(restored.contains(u"标题"_s));
    // One inline script and no library: the policy names exactly that script.
    EXPECT_EQ(restored.count(u"<script"_s), 1);
    // With one inline script, the policy lists exactly one hash.
    EXPECT_EQ(PagePolicy::contentSecurityPolicy(restored).count(u"'sha256-"_s), 1);
    // The head up to the libraries, and everything after the encoded text, are the full page's.
    const QString full = MarkdownPage::html(u"# 标题"_s, dir.path());
    // The full page's text before its first library tag, trimmed, must open the restored page
    // unchanged.
    EXPECT_TRUE(restored.startsWith(full.left(full.indexOf(u"<script src"_s)).trimmed()));
    const QString close = u"');\n"_s;
    // Everything after the encoded text in the restored page must also close the full page.
    EXPECT_TRUE(full.endsWith(restored.mid(restored.indexOf(close) + close.size())));
}

// An owner's published page is served only at its latest address; publishing a new one drops the
// old address.
TEST(PagePublishing, replacedPageIsServedAtItsAddressOnlyWhileItIsTheOwnersPage)
{
    WebPageEnvironment environment{QString()};
    QObject owner;
    const QUrl first = environment.publishPage(&owner, u"<p>一</p>"_s);
    environment.replacePublishedPage(&owner, first, u"<p>二</p>"_s);
    // The served page carries the replacement text and a policy added to it.
    EXPECT_TRUE(environment.publishedPage(first).contains("<p>二</p>"));
    EXPECT_TRUE(environment.publishedPage(first).contains("Content-Security-Policy"));
    // Replacing a page the owner has since replaced by another publishes nothing.
    const QUrl second = environment.publishPage(&owner, u"<p>三</p>"_s);
    // first is no longer this owner's current address, so the replacement is ignored.
    environment.replacePublishedPage(&owner, first, u"<p>四</p>"_s);
    EXPECT_TRUE(environment.publishedPage(second).contains("<p>三</p>"));
    // After the owner published again, the old address serves nothing.
    EXPECT_TRUE(environment.publishedPage(first).isEmpty());
}

// The inline layout hides overflow, pads 12px and fits the drawing to the width; the zoom layout
// scrolls, pads 24px and leaves the drawing at full size.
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
    // By default the page parses the diagram before drawing; Check::none turns that off.
    EXPECT_TRUE(inlinePage.contains(u"const code = `graph TD\nA-->B`;\n            const parseFirst = true;\n"_s));
    EXPECT_TRUE(
        MermaidPage::html(u"graph TD\nA-->B"_s, MermaidWebViewLayout::inline_, dir.path(), MermaidPage::Check::none)
            .contains(u"const code = `graph TD\nA-->B`;\n            const parseFirst = false;\n"_s));
    // 2000 bytes passes mermaid's 1024-byte minimum, so the local copy replaces the CDN address.
    writeFile(dir.path() + u"/mermaid.min.js"_s, QByteArray(2000, 'm'));
    EXPECT_TRUE(
        MermaidPage::html(u"graph TD\nA-->B"_s, MermaidWebViewLayout::zoom, dir.path())
            .contains(u"    </style>\n    <script src=\"pactora-page://result/library/mermaid.min.js\"></script>\n"_s));
}

// For both layouts, the restored page reuses the full page's head, styles and body and embeds the
// already drawn SVG as base64.
TEST(MermaidPage, restoredPageKeepsItsLayoutAndCarriesTheDrawingEncoded)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString drawing = u"<svg><text>甲方 </script><script>x()</script></text></svg>"_s;
    for (MermaidWebViewLayout layout : {MermaidWebViewLayout::inline_, MermaidWebViewLayout::zoom}) {
        const QString full = MermaidPage::html(u"graph TD\nA-->B"_s, layout, dir.path());
        const QString restored = MermaidPage::restoredHtml(drawing, layout);
        // The full page's head and styles up to the library, and its body.
        EXPECT_TRUE(restored.startsWith(full.left(full.indexOf(u"<script src"_s)).trimmed()));
        // The tail from the last closing head tag onward is shared with the full page.
        EXPECT_TRUE(restored.endsWith(full.mid(full.lastIndexOf(u"</head>"_s))));
        EXPECT_TRUE(restored.contains(u"        const drawnDiagram = decodeBase64Unicode('"_s +
                                      QString::fromLatin1(drawing.toUtf8().toBase64()) + u"');\n"_s));
        EXPECT_FALSE(restored.contains(u"甲方"_s));
        EXPECT_EQ(restored.count(u"<script"_s), 1);
    }
}

TEST(PageSafety, onlyThePagesAndTheLibraryFallbacksAreReachable)
{
    // Only the page scheme, data URLs and these exact library addresses are allowed.
    const char *allowed[] = {
        "pactora-page://result/page-3.html",
        "data:image/png;base64,AAAA",
        "https://cdn.jsdelivr.net/npm/dompurify@3.5.1/dist/purify.min.js",
        "https://cdn.jsdelivr.net/npm/marked@12.0.2/marked.min.js",
        "https://cdn.jsdelivr.net/npm/mermaid@10/dist/mermaid.min.js",
    };
    // Blocked: another package or version, an added query string, plain http, other hosts, local
    // files, Qt resources and websockets.
    const char *blocked[] = {
        "https://cdn.jsdelivr.net/npm/evil@1/x.js",
        "https://cdn.jsdelivr.net/npm/dompurify@3.0.6/dist/purify.min.js",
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

    // mayOpen allows web and mail links to leave the app, but never local files, scripts or the
    // app's own page scheme.
    EXPECT_TRUE(ExternalLinks::mayOpen(QUrl(u"https://example.com/a"_s)));
    EXPECT_TRUE(ExternalLinks::mayOpen(QUrl(u"mailto:a@example.com"_s)));
    EXPECT_FALSE(ExternalLinks::mayOpen(QUrl(u"file:///etc/passwd"_s)));
    EXPECT_FALSE(ExternalLinks::mayOpen(QUrl(u"javascript:alert(1)"_s)));
    EXPECT_FALSE(ExternalLinks::mayOpen(QUrl(u"pactora-page://result/page-1.html#x"_s)));

    // A folder in the file manager is the one file: address that may leave, and only through its
    // own opener: never a file, never a link.
    const QTemporaryDir folder;
    const QString file = folder.filePath(u"report.pdf"_s);
    // A real file next to the folder, so a file address can be told apart from a folder address.
    QFile(file).open(QIODevice::WriteOnly);
    // Only an existing folder passes mayOpenFolder; a file, a missing path or a web address fails,
    // and mayOpen refuses even the folder.
    EXPECT_TRUE(ExternalLinks::mayOpenFolder(QUrl::fromLocalFile(folder.path())));
    EXPECT_FALSE(ExternalLinks::mayOpenFolder(QUrl::fromLocalFile(file)));
    EXPECT_FALSE(ExternalLinks::mayOpenFolder(QUrl::fromLocalFile(folder.filePath(u"gone"_s))));
    EXPECT_FALSE(ExternalLinks::mayOpenFolder(QUrl(u"https://example.com/"_s)));
    EXPECT_FALSE(ExternalLinks::mayOpen(QUrl::fromLocalFile(folder.path())));
}

TEST(PageSafety, linksOpenOnlyRightAfterTheUsersOwnActionAndSpacedOut)
{
    const QUrl link(u"https://example.com/terms"_s);
    LinkOpenGate gate;
    // No action of the user: nothing opens, however often the page asks.
    EXPECT_FALSE(gate.allows(link, 10));
    gate.noteUserActivation(1000);
    // Refused schemes inside the window do not use up the action, since the later web link at 1050
    // still opens.
    EXPECT_FALSE(gate.allows(QUrl(u"javascript:alert(1)"_s), 1010));
    EXPECT_FALSE(gate.allows(QUrl(u"file:///etc/passwd"_s), 1010));
    EXPECT_TRUE(gate.allows(link, 1050));
    // One action, one open.
    EXPECT_FALSE(gate.allows(link, 1060));
    // A new action too soon after an open still waits for the interval.
    gate.noteUserActivation(1500);
    // The open at 1050 starts the interval, so even with a fresh action at 1500 a request at 1510
    // waits.
    EXPECT_FALSE(gate.allows(link, 1510));
    // Once the interval after 1050 has passed, the action from 1500 still counts and the open is
    // allowed.
    EXPECT_TRUE(gate.allows(link, 1050 + LinkOpenGate::minimumIntervalMs));
    // An action long past no longer counts.
    gate.noteUserActivation(5000);
    // One millisecond past the window, the action no longer counts.
    EXPECT_FALSE(gate.allows(link, 5000 + LinkOpenGate::activationWindowMs + 1));
    gate.noteUserActivation(9000);
    // Exactly at the end of the window, the action still counts, so the window is inclusive.
    EXPECT_TRUE(gate.allows(QUrl(u"mailto:legal@example.com"_s), 9000 + LinkOpenGate::activationWindowMs));
}

TEST(PageSafety, libraryAddressesNameOnlyALibraryFile)
{
    EXPECT_EQ(PageAddresses::libraryUrl(u"marked.min").toString(), u"pactora-page://result/library/marked.min.js"_s);
    EXPECT_EQ(PageAddresses::libraryBaseName(PageAddresses::libraryUrl(u"mermaid.min")), u"mermaid.min"_s);
    // libraryBaseName accepts only the page scheme with the result host and a single file name
    // under the library path ending in ".js", with no query and no further path.
    const char *others[] = {
        "pactora-page://result/page-1.html",
        "pactora-page://result/library/marked.min.js?x=1",
        "pactora-page://result/library/../page-1.html",
        "pactora-page://result/library/a/b.js",
        "pactora-page://other/library/marked.min.js",
        "https://result/library/marked.min.js",
    };
    for (const char *address : others)
        EXPECT_FALSE(PageAddresses::libraryBaseName(QUrl(QString::fromLatin1(address)))) << address;
}

TEST(PageSafety, policyNamesEachInlineScriptByHashAndComesBeforeAnyScript)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString page = MarkdownPage::html(u"# 标题"_s, dir.path());
    // The policy meta tag must come after the charset meta tag and before any script tag.
    const QString served = PagePolicy::withContentSecurityPolicy(page);
    const qsizetype policyAt = served.indexOf(u"<meta http-equiv=\"Content-Security-Policy\""_s);
    ASSERT_GT(policyAt, served.indexOf(u"<meta charset=\"utf-8\" />"_s));
    EXPECT_LT(policyAt, served.indexOf(u"<script"_s));
    // Apart from the policy, the page is unchanged.
    const qsizetype lineEnd = served.indexOf(u'\n', policyAt);
    // The removed span is the four spaces of indentation before the tag, the tag line itself, and
    // its newline, so 4 + (lineEnd - policyAt) + 1 characters.
    EXPECT_EQ(QString(served).remove(policyAt - 4, lineEnd - policyAt + 5), page);

    const QString policy = PagePolicy::contentSecurityPolicy(page);
    const QString scriptStart = u"<script>"_s;
    const qsizetype start = page.indexOf(scriptStart) + scriptStart.size();
    // The hash covers the UTF-8 bytes exactly between the first inline script's tags, so one
    // changed character in that script makes the page's own script fail the policy.
    const QByteArray body = page.mid(start, page.indexOf(u"</script>"_s, start) - start).toUtf8();
    EXPECT_TRUE(policy.contains(
        u"'sha256-"_s + QString::fromLatin1(QCryptographicHash::hash(body, QCryptographicHash::Sha256).toBase64()) +
        u"'"_s));
    EXPECT_EQ(policy.count(u"'sha256-"_s), 1);
    for (const char *part : {"default-src 'none'", "object-src 'none'", "frame-src 'none'", "form-action 'none'",
                             "connect-src 'none'", "base-uri 'none'", "pactora-page://result/library/",
                             "https://cdn.jsdelivr.net/npm/marked@12.0.2/marked.min.js"})
        EXPECT_TRUE(policy.contains(QString::fromLatin1(part))) << part;
    // The policy must not allow eval, inline scripts without a hash, any https source, or
    // wildcards.
    for (const char *absent : {"unsafe-eval", "script-src 'unsafe-inline", "https:;", "*"})
        EXPECT_FALSE(policy.contains(QString::fromLatin1(absent))) << absent;
}
