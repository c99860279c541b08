#include "UiTestSupport.h"
#include "support/ScanFixtures.h"

#include "look/IconLabel.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QUrl scannedContract(const QString &folder)
{
    const QString path = folder + u"/files/扫描合同.pdf"_s;
    QDir().mkpath(QFileInfo(path).path());
    EXPECT_TRUE(writeContractPdf(path, {FixturePage{englishContractPage()}}));
    return QUrl::fromLocalFile(path);
}

} // namespace

// A scanned contract picked through the dialog: the "no text" message stays and the offer sits
// under it; Recognise shows the page going by, Cancel puts the step back as it was, and a finished
// recognition makes the contract ready with the OCR notice on the file and confirm steps.
TEST_F(ScreenTest, aScannedContractIsRecognisedOnTheFileStep)
{
    auto click = [&](const QString &name) { QTest::mouseClick(find<QPushButton>(name), Qt::LeftButton); };
    choose(scannedContract(home.path()));
    ASSERT_TRUE(waitUntil([&] { return visible(u"recognitionOfferLabel"_s); }));
    EXPECT_EQ(wizard()->activeStep(), SubmissionStep::file);
    EXPECT_TRUE(visible(u"fileErrorLabel"_s));
    EXPECT_EQ(find<IconLabel>(u"recognitionOfferLabel"_s)->text(),
              u"此 PDF 似乎是扫描件（共 1 页）。用本机文字识别读取？约需 5 秒。"_s);
    EXPECT_EQ(find<QPushButton>(u"recogniseButton"_s)->text(), u"识别"_s);
    EXPECT_FALSE(enabled(u"nextButton"_s));

    click(u"recogniseButton"_s);
    EXPECT_TRUE(visible(u"recognitionProgressLabel"_s));
    EXPECT_EQ(text(u"recognitionProgressLabel"_s), u"正在识别第 1/1 页…"_s);
    EXPECT_TRUE(visible(u"recognitionProgressBar"_s));
    EXPECT_FALSE(visible(u"recognitionOfferLabel"_s));
    click(u"cancelRecognitionButton"_s);
    EXPECT_TRUE(visible(u"recognitionOfferLabel"_s));
    EXPECT_FALSE(visible(u"recognitionProgressLabel"_s));
    EXPECT_TRUE(visible(u"fileErrorLabel"_s));
    EXPECT_FALSE(enabled(u"nextButton"_s));

    click(u"recogniseButton"_s);
    ASSERT_TRUE(waitUntil([&] { return visible(u"recognitionNoticeLabel"_s); }));
    EXPECT_FALSE(visible(u"fileErrorLabel"_s));
    EXPECT_FALSE(visible(u"recognitionOfferLabel"_s));
    EXPECT_TRUE(find<IconLabel>(u"recognitionNoticeLabel"_s)->text().startsWith(u"文字由 OCR 识别，可能有误"_s));
    EXPECT_TRUE(text(u"documentDetailLabel"_s).startsWith(u"类型：PDF"_s));
    ASSERT_TRUE(enabled(u"nextButton"_s));

    click(u"nextButton"_s);
    click(u"nextButton"_s);
    click(u"nextButton"_s);
    ASSERT_EQ(wizard()->activeStep(), SubmissionStep::confirm);
    EXPECT_TRUE(visible(u"confirmRecognitionNotice"_s));
    EXPECT_TRUE(find<IconLabel>(u"confirmRecognitionNotice"_s)->text().startsWith(u"文字由 OCR 识别，可能有误"_s));
    EXPECT_TRUE(enabled(u"submitButton"_s));

    // Declining the offer of another scan leaves its "no text" message alone.
    choose(scannedContract(home.path() + u"/second"_s));
    ASSERT_TRUE(waitUntil([&] { return visible(u"recognitionOfferLabel"_s); }));
    click(u"declineRecognitionButton"_s);
    EXPECT_FALSE(visible(u"recognitionPanel"_s));
    EXPECT_TRUE(visible(u"fileErrorLabel"_s));
}
