#include "WebTestSupport.h"

#include "rendering/MarkdownWebView.h"
#include "rendering/ResultWebPage.h"
#include "rendering/WebPageEnvironment.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

class MarkdownPageTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { WebPageEnvironment::registerPageScheme(); }
    WebPageEnvironment environment{WebTest::libraryFolder()};
};

TEST_F(MarkdownPageTest, emptyMarkdownShowsNoContentNotice)
{
    MarkdownWebView view(environment);
    view.resize(600, 200);
    view.setMarkdown(QString());
    ASSERT_TRUE(WebTest::showAndLoad(view));
    ASSERT_TRUE(WebTest::waitForScript(view.page(), u"document.getElementById('content').textContent.length > 0"_s));
    EXPECT_EQ(WebTest::evaluate(view.page(), u"document.getElementById('content').textContent.trim()"_s).toString(),
              u"（无内容）"_s);
    ASSERT_TRUE(WebTest::waitUntil([&] { return view.heightConstraint() == 160; }));
}
