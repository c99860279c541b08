#include "WorkflowTestSupport.h"
#include "support/ScanFixtures.h"
#include "workflow/ReviewViewModel.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

using State = DocumentRecognition::State;

// The file step's recognition offer on real PDFs, read by the real helper (Tesseract).
class DocumentRecognitionTest : public WorkflowTest
{
public:
    void SetUp() override
    {
        WorkflowTest::SetUp();
        viewModel.setAppState(state.get());
    }

    QUrl pdf(const QString &name, const QList<FixturePage> &pages)
    {
        const QString path = home.path() + u"/files/"_s + name;
        QDir().mkpath(QFileInfo(path).path());
        EXPECT_TRUE(writeContractPdf(path, pages));
        return QUrl::fromLocalFile(path);
    }

    void pick(const QUrl &url)
    {
        viewModel.selectFile(url);
        ASSERT_TRUE(waitUntil([&] { return !viewModel.isPreparingDocument(); }));
    }

    const DocumentRecognition &recognition() const { return viewModel.recognition(); }

    ReviewViewModel viewModel;
};

// A scan keeps the loader's "no text" outcome and is offered recognition beside it; stopping
// half-way leaves everything as it was, and a finished recognition gives the document to review.
TEST_F(DocumentRecognitionTest, aScanIsOfferedAndItsRecognisedTextBecomesTheDocument)
{
    pick(pdf(u"scan.pdf"_s, {FixturePage{englishContractPage()}}));
    ASSERT_TRUE(viewModel.preparationError());
    EXPECT_EQ(viewModel.preparationError()->kind(), ReviewError::Kind::emptyDocument);
    ASSERT_EQ(recognition().state(), State::offered);
    EXPECT_EQ(recognition().offerText(), u"此 PDF 似乎是扫描件（共 1 页）。用本机文字识别读取？约需 5 秒。"_s);

    viewModel.recogniseText();
    EXPECT_EQ(recognition().state(), State::recognising);
    EXPECT_EQ(recognition().progressText(), u"正在识别第 1/1 页…"_s);
    viewModel.cancelRecognition();
    EXPECT_EQ(recognition().state(), State::offered);
    EXPECT_EQ(viewModel.preparationError()->kind(), ReviewError::Kind::emptyDocument);
    EXPECT_FALSE(viewModel.loadedDocument());

    viewModel.recogniseText();
    ASSERT_TRUE(waitUntil([&] { return recognition().state() != State::recognising; }));
    ASSERT_EQ(recognition().state(), State::none) << recognition().failure().value_or(QString()).toStdString();
    ASSERT_TRUE(viewModel.loadedDocument());
    EXPECT_FALSE(viewModel.preparationError());
    const LoadedDocument &document = *viewModel.loadedDocument();
    EXPECT_TRUE(document.textRecognised);
    EXPECT_EQ(document.kind, DocumentKind::pdf);
    EXPECT_GT(document.estimatedTokenCount, 0);
    for (const QString &term : {u"Example Buyer Ltd."_s, u"USD 128,500.00"_s, u"15 March 2024"_s})
        EXPECT_TRUE(document.text.contains(term)) << document.text.toStdString();

    // Another file forgets the notice with the document.
    pick(file(u"plain.txt"_s, "第一条 租金每月一万元。"));
    EXPECT_EQ(recognition().state(), State::none);
    EXPECT_FALSE(viewModel.loadedDocument()->textRecognised);
}

// Which files are offered: a text PDF never; a mixed one with its text layer ready to review and
// only its picture page to read; a declined offer leaves the "no text" outcome.
TEST_F(DocumentRecognitionTest, onlyPicturePagesAreOffered)
{
    pick(fixture(u"documents/text.pdf"_s, u"text.pdf"_s));
    ASSERT_TRUE(viewModel.loadedDocument());
    EXPECT_EQ(recognition().state(), State::none);

    pick(pdf(u"mixed.pdf"_s, {FixturePage{chineseContractPage(), false}, FixturePage{englishContractPage()}}));
    ASSERT_TRUE(viewModel.loadedDocument());
    EXPECT_FALSE(viewModel.loadedDocument()->textRecognised);
    ASSERT_EQ(recognition().state(), State::offered);
    EXPECT_EQ(recognition().pagesToRecognise(), 1);
    EXPECT_TRUE(recognition().offerText().contains(u"共 2 页"_s));

    const QUrl scan = pdf(u"scan.pdf"_s, {FixturePage{englishContractPage()}});
    pick(scan);
    viewModel.declineRecognition();
    EXPECT_EQ(recognition().state(), State::none);
    EXPECT_EQ(viewModel.preparationError()->kind(), ReviewError::Kind::emptyDocument);
}

} // namespace
