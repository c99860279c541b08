#include "support/ScanFixtures.h"

#include "core/L.h"
#include "recognition/RecognitionTexts.h"
#include "recognition/ScanDetector.h"
#include "support/TempHome.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QString documentFixture(const QString &name)
{
    return testDataPath(u"documents/"_s + name);
}

} // namespace

// Which pages a recognition is offered for, over the shapes a contract PDF comes in: text
// documents (with a blank page, a signature page of rules) are never offered; scans, a scan
// stamped with a line of text, and the scanned pages of a mixed document are.
TEST(ScanDetector, offersRecognitionForPicturePagesOnly)
{
    QTemporaryDir folder;
    const QString english = englishContractPage();
    const QString chinese = chineseContractPage();
    struct Case {
        const char *name;
        QList<FixturePage> pages; // empty: the fixture of the same name
        int pageCount;
        QList<int> imagePages;
    };
    const Case cases[] = {
        {"text.pdf", {}, 2, {}},
        {"empty-middle-page.pdf", {}, 3, {}},
        {"image-only.pdf", {}, 1, {0}},
        {"signature-page.pdf", {{english, false}, {u"甲方（盖章）：\n乙方（盖章）："_s, false, {}, true}}, 2, {}},
        {"scanned.pdf", {{chinese}, {english}}, 2, {0, 1}},
        {"stamped-scan.pdf", {{chinese, true, u"Scanned with ScanApp"_s}}, 1, {0}},
        {"mixed.pdf", {{english, false}, {chinese}, {english, false}}, 3, {1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString path = documentFixture(QString::fromLatin1(c.name));
        if (!c.pages.isEmpty()) {
            path = folder.filePath(QString::fromLatin1(c.name));
            ASSERT_TRUE(writeContractPdf(path, c.pages));
        }
        const std::optional<ScanAssessment> assessment = ScanDetector::assess(path);
        ASSERT_TRUE(assessment);
        EXPECT_EQ(assessment->pageCount, c.pageCount);
        EXPECT_EQ(assessment->imagePages, c.imagePages);
        EXPECT_EQ(assessment->offersRecognition(), !c.imagePages.isEmpty());
        ASSERT_EQ(assessment->pageTexts.size(), c.pageCount);
        for (int page = 0; page < c.pageCount; ++page) {
            if (!c.pages.isEmpty() && !c.pages[page].scanned) {
                // Folded: Qt's PDF writer maps some CJK glyphs back to look-alike radicals.
                const QString firstLine = c.pages[page].text.section(u'\n', 0, 0);
                EXPECT_TRUE(assessment->pageTexts[page]
                                .normalized(QString::NormalizationForm_KC)
                                .contains(firstLine.normalized(QString::NormalizationForm_KC)));
            }
        }
    }
}

// A file the loader cannot read either gives no assessment; the loader words the error.
TEST(ScanDetector, unreadablePdfsGiveNoAssessment)
{
    for (const char *name : {"damaged.pdf", "encrypted.pdf", "missing.pdf"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(ScanDetector::assess(documentFixture(QString::fromLatin1(name))));
    }
}

TEST(RecognitionTexts, offerProgressAndNoticeInBothLanguages)
{
    const AppLanguage before = L::current;
    const int seconds = RecognitionTexts::estimatedSeconds(12);
    EXPECT_GE(seconds, 5);
    EXPECT_EQ(seconds % 5, 0);

    L::current = AppLanguage::chinese;
    EXPECT_EQ(RecognitionTexts::offer(12, 12),
              u"此 PDF 似乎是扫描件（共 12 页）。用本机文字识别读取？约需 %1 秒。"_s.arg(seconds));
    EXPECT_EQ(RecognitionTexts::progress(3, 12), u"正在识别第 3/12 页…"_s);
    EXPECT_EQ(RecognitionTexts::recognisedNotice(), u"文字由 OCR 识别，可能有误"_s);
    EXPECT_EQ(RecognitionTexts::offer(400, 400).right(4), u" 分钟。"_s);

    L::current = AppLanguage::english;
    EXPECT_EQ(
        RecognitionTexts::offer(12, 12),
        u"This PDF looks scanned (12 pages). Read it with on-device text recognition? About %1 s."_s.arg(seconds));
    EXPECT_EQ(RecognitionTexts::progress(3, 12), u"Recognising page 3 of 12…"_s);
    EXPECT_EQ(RecognitionTexts::recognisedNotice(), u"Text recognised by OCR; may contain errors"_s);
    L::current = before;
}
