#include "support/ScanFixtures.h"

#include "core/GraphemeCounter.h"
#include "core/L.h"
#include "documents/DocumentLoader.h"
#include "recognition/PageImage.h"
#include "recognition/PageRecognition.h"
#include "recognition/RecognitionTexts.h"
#include "recognition/ScanDetector.h"
#include "recognition/TextRecognitionRunner.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <optional>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString kHelper = QStringLiteral(PACTORA_OCR_HELPER);

// A minute and a half per page: recognition on a busy two-core machine under sanitizers.
constexpr int kWaitPerPageMs = 90'000;

// The helper processes this test process started and has not collected, zombies included, by pid.
QList<qint64> helperProcesses()
{
    QList<qint64> pids;
    const QString self = QString::number(::getpid());
    for (const QString &entry : QDir(u"/proc"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(u"/proc/"_s + entry + u"/stat"_s);
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (comm) state ppid ..."
        const QString line = QString::fromUtf8(stat.readAll());
        const qsizetype close = line.lastIndexOf(u')');
        const QStringList rest = line.mid(close + 2).split(u' ');
        if (line.mid(line.indexOf(u'(') + 1, close - line.indexOf(u'(') - 1) == u"pactora-ocr" && rest.size() > 1 &&
            rest[1] == self)
            pids.append(entry.toLongLong());
    }
    return pids;
}

// The page (from 0) a helper was started for, from its command line.
int pageOfHelper(qint64 pid)
{
    QFile file(u"/proc/%1/cmdline"_s.arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> arguments = file.readAll().split('\0');
    const qsizetype at = arguments.indexOf("--page");
    return at >= 0 && at + 1 < arguments.size() ? arguments[at + 1].toInt() : -1;
}

// Everything a runner said, in order.
struct Recorder {
    QList<std::pair<int, int>> progress;
    std::optional<RecognitionResult> result;
    std::optional<ReviewError> error;
    int endings = 0;

    explicit Recorder(TextRecognitionRunner &runner)
    {
        QObject::connect(&runner, &TextRecognitionRunner::progressChanged, &runner, [this](int done, int total) {
            progress.append({done, total});
        });
        QObject::connect(&runner, &TextRecognitionRunner::finished, &runner, [this](const RecognitionResult &r) {
            result = r;
            ++endings;
        });
        QObject::connect(&runner, &TextRecognitionRunner::failed, &runner, [this](const ReviewError &e) {
            error = e;
            ++endings;
        });
    }
    bool waitForEnd(int pages)
    {
        return QTest::qWaitFor([this] { return endings > 0; }, pages * kWaitPerPageMs);
    }
};

class TextRecognition : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Page images go to a folder of this test's own, so what is left behind can be checked.
        m_oldTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", m_tmp.path().toUtf8());
        L::current = AppLanguage::chinese;
    }
    void TearDown() override
    {
        qputenv("TMPDIR", m_oldTmp);
        EXPECT_TRUE(QTest::qWaitFor([] { return helperProcesses().isEmpty(); }, 5000)) << "helpers left running";
    }

    QString write(const QString &name, const QList<FixturePage> &pages)
    {
        const QString path = m_files.filePath(name);
        EXPECT_TRUE(writeContractPdf(path, pages));
        return path;
    }
    ScanAssessment assess(const QString &path)
    {
        const std::optional<ScanAssessment> assessment = ScanDetector::assess(path);
        EXPECT_TRUE(assessment);
        return assessment.value_or(ScanAssessment{});
    }
    // Whatever the runs left in the temporary folder.
    QStringList leftovers() const
    {
        return QDir(m_tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    QTemporaryDir m_files;
    QTemporaryDir m_tmp;
    QByteArray m_oldTmp;
};

QString withoutSpace(QString text)
{
    return text.remove(QRegularExpression(u"\\s+"_s));
}

} // namespace

// Scans of the contract fixtures in both languages are read with their key terms: party names,
// amounts, dates. The Chinese scan has three pages, so the pages after the first are read in the
// language the first one showed. The accuracy is printed for the record.
TEST_F(TextRecognition, readsScannedContractsWithTheirKeyTerms)
{
    const QString chinese = chineseContractPage();
    const QString englishScan = m_files.filePath(u"text-scanned.pdf"_s);
    ASSERT_TRUE(writeScannedCopy(testDataPath(u"documents/text.pdf"_s), englishScan));
    struct Case {
        QString path;
        QString expected;
        QStringList keyTerms;
    };
    const Case cases[] = {
        {write(u"chinese.pdf"_s, {{chinese}, {chinese}, {chinese}}),
         QStringList{chinese, chinese, chinese}.join(u'\n'),
         {u"北京示例科技有限公司"_s, u"上海样本咨询有限公司"_s, u"128,500.00"_s, u"2024年3月15日"_s, u"三十日内付款"_s,
          u"十二个月"_s}},
        {englishScan,
         u"Service Agreement\nParty A: Example Buyer Ltd.\nArticle 2. Payment within 30 days."_s,
         {u"Service Agreement"_s, u"Example Buyer Ltd."_s, u"within 30 days"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const ScanAssessment assessment = assess(c.path);
        TextRecognitionRunner runner(kHelper);
        ASSERT_TRUE(runner.isAvailable());
        Recorder recorder(runner);
        runner.start(c.path, assessment);
        ASSERT_TRUE(recorder.waitForEnd(assessment.pageCount));
        ASSERT_TRUE(recorder.result) << (recorder.error ? recorder.error->errorDescription().toStdString() : "");

        const RecognitionResult &result = *recorder.result;
        const QString text = result.document.text;
        for (const QString &term : c.keyTerms)
            EXPECT_TRUE(withoutSpace(text).contains(withoutSpace(term))) << term.toStdString() << "\n"
                                                                         << text.toStdString();
        // Tesseract's Chinese model writes ASCII colons and brackets for the full-width ones; folded
        // (NFKC) both sides, those count as read right.
        const double accuracy = characterAccuracy(c.expected, text);
        const double folded = characterAccuracy(c.expected.normalized(QString::NormalizationForm_KC),
                                                text.normalized(QString::NormalizationForm_KC));
        std::printf("[ accuracy ] %s: %.1f %% of %lld characters, %.1f %% with full-width forms folded\n",
                    qPrintable(QFileInfo(c.path).fileName()), accuracy * 100,
                    static_cast<long long>(withoutSpace(c.expected).size()), folded * 100);
        EXPECT_GE(folded, 0.9);

        // Finished as the loader finishes a file, and marked as recognised.
        LoadedDocument loaded = DocumentLoader().documentFromText(DocumentKind::pdf, text);
        loaded.textRecognised = true;
        EXPECT_EQ(result.document, loaded);
        EXPECT_EQ(result.document.characterCount, GraphemeCounter::count(text));
        EXPECT_TRUE(result.failedPages.isEmpty());
        EXPECT_TRUE(result.lowConfidencePages.isEmpty()); // clean renders read with high confidence

        QList<std::pair<int, int>> progress;
        for (int done = 0; done <= assessment.pageCount; ++done)
            progress.append({done, assessment.pageCount});
        EXPECT_EQ(recorder.progress, progress);
    }
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(u' ').toStdString();
}

// Only the picture page of a mixed document is recognised; the text pages keep their text layer
// exactly as the loader reads it, in page order.
TEST_F(TextRecognition, mixedPdfRecognisesOnlyItsPicturePages)
{
    const QString english = englishContractPage();
    const QString signature = u"Signed for Party A: Example Buyer Ltd."_s;
    const QString path = write(u"mixed.pdf"_s, {{english, false}, {chineseContractPage()}, {signature, false}});
    const ScanAssessment assessment = assess(path);
    ASSERT_EQ(assessment.imagePages, QList<int>{1});

    TextRecognitionRunner runner(kHelper);
    Recorder recorder(runner);
    runner.start(path, assessment);
    ASSERT_TRUE(recorder.waitForEnd(1));
    ASSERT_TRUE(recorder.result);
    EXPECT_EQ(recorder.progress, (QList<std::pair<int, int>>{{0, 1}, {1, 1}}));
    const QStringList pages = recorder.result->document.text.split(u"\n\n"_s);
    ASSERT_GE(pages.size(), 3);
    EXPECT_EQ(pages.first(), assessment.pageTexts[0]);
    EXPECT_EQ(pages.last(), assessment.pageTexts[2]);
    EXPECT_TRUE(withoutSpace(recorder.result->document.text).contains(u"北京示例科技有限公司"_s));
}

// Cancelling while helpers run kills them at once, says nothing more, leaves no page image
// behind, and the runner can be started again.
TEST_F(TextRecognition, cancelStopsTheHelpersAndChangesNothing)
{
    const QString chinese = chineseContractPage();
    const QString path = write(u"long.pdf"_s, {{chinese}, {chinese}, {chinese}, {chinese}, {chinese}});
    const ScanAssessment assessment = assess(path);
    TextRecognitionRunner runner(kHelper);
    Recorder recorder(runner);
    runner.start(path, assessment);
    ASSERT_TRUE(QTest::qWaitFor([] { return helperProcesses().size() == 2; }, kWaitPerPageMs));
    runner.cancel();
    EXPECT_FALSE(runner.isRunning());
    const auto progressAtCancel = recorder.progress;
    EXPECT_TRUE(QTest::qWaitFor([] { return helperProcesses().isEmpty(); }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([this] { return leftovers().isEmpty(); }, kWaitPerPageMs))
        << leftovers().join(u' ').toStdString();
    QTest::qWait(200);
    EXPECT_EQ(recorder.endings, 0);
    EXPECT_EQ(recorder.progress, progressAtCancel);

    // Started again on a one-page document: a fresh run, untouched by the cancelled one.
    const QString single = write(u"single.pdf"_s, {{chinese}});
    recorder.progress.clear();
    runner.start(single, assess(single));
    ASSERT_TRUE(recorder.waitForEnd(1));
    ASSERT_TRUE(recorder.result);
    EXPECT_EQ(recorder.endings, 1);
    EXPECT_EQ(recorder.progress, (QList<std::pair<int, int>>{{0, 1}, {1, 1}}));
    EXPECT_TRUE(withoutSpace(recorder.result->document.text).contains(u"上海样本咨询有限公司"_s));
}

// A helper that dies fails its own page with a message naming it; the other page is read.
TEST_F(TextRecognition, aHelperThatDiesFailsItsPageOnly)
{
    const QString chinese = chineseContractPage();
    const QString path = write(u"two.pdf"_s, {{chinese}, {chinese}});
    TextRecognitionRunner runner(kHelper);
    Recorder recorder(runner);
    runner.start(path, assess(path));
    ASSERT_TRUE(QTest::qWaitFor([] { return !helperProcesses().isEmpty(); }, kWaitPerPageMs));
    const qint64 victim = helperProcesses().first();
    const int page = pageOfHelper(victim);
    ASSERT_GE(page, 0);
    ::kill(pid_t(victim), SIGKILL);

    ASSERT_TRUE(recorder.waitForEnd(2));
    ASSERT_TRUE(recorder.result);
    ASSERT_EQ(recorder.result->failedPages.size(), 1);
    EXPECT_EQ(recorder.result->failedPages[0].pageNumber, page + 1);
    EXPECT_EQ(recorder.result->failedPages[0].message, u"第 %1 页未能识别：文字识别程序意外退出。"_s.arg(page + 1));
    EXPECT_TRUE(withoutSpace(recorder.result->document.text).contains(u"北京示例科技有限公司"_s));
}

// The helper's own reports on inputs it cannot read, as the runner turns them into page results,
// in both languages; and without a helper at all every page fails and the run says why.
TEST_F(TextRecognition, unreadableInputsAndAMissingHelperEndInMessages)
{
    QTemporaryDir folder;
    const QString page = folder.filePath(u"page.pgm"_s);
    ASSERT_TRUE(writeContractPdf(folder.filePath(u"page.pdf"_s), {{englishContractPage()}}));
    ASSERT_EQ(PageImage::render(folder.filePath(u"page.pdf"_s), 0, page), PageImage::kDpi);
    QFile original(page);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray pgm = original.readAll();
    auto writeFile = [&](const QString &name, const QByteArray &bytes) {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };

    struct Case {
        const char *name;
        QString image;
        QString language;
        PageReading::Failure failure;
    };
    const Case cases[] = {
        {"readable page", page, u"eng"_s, PageReading::Failure::none},
        {"random bytes", writeFile(u"noise.pgm"_s, QByteArray(4096, '\x5a')), u"eng"_s,
         PageReading::Failure::unreadableImage},
        {"cut short", writeFile(u"short.pgm"_s, pgm.left(200)), u"eng"_s, PageReading::Failure::unreadableImage},
        {"missing file", folder.filePath(u"none.pgm"_s), u"eng"_s, PageReading::Failure::unreadableImage},
        {"no such language", page, u"xyz"_s, PageReading::Failure::missingLanguageData},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QProcess helper;
        helper.start(kHelper, {u"--page"_s, u"4"_s, u"--language"_s, c.language, u"--dpi"_s, u"300"_s, c.image});
        ASSERT_TRUE(helper.waitForFinished(kWaitPerPageMs));
        const PageReading reading =
            readHelperOutput(helper.exitStatus(), helper.exitCode(), helper.readAllStandardOutput(), 4);
        EXPECT_EQ(reading.failure, c.failure);
        if (c.failure == PageReading::Failure::none) {
            EXPECT_TRUE(reading.text.contains(u"Example Buyer Ltd."_s));
            EXPECT_GE(reading.confidence, TextRecognitionRunner::kLowConfidence);
            continue;
        }
        L::current = AppLanguage::english;
        EXPECT_TRUE(reading.failureMessage(5).startsWith(u"Page 5 could not be recognised: "_s));
        L::current = AppLanguage::chinese;
        EXPECT_TRUE(reading.failureMessage(5).startsWith(u"第 5 页未能识别："_s));
    }

    const QString scan = write(u"scan.pdf"_s, {{chineseContractPage()}, {englishContractPage()}});
    TextRecognitionRunner runner(folder.filePath(u"pactora-ocr"_s));
    EXPECT_FALSE(runner.isAvailable());
    Recorder recorder(runner);
    runner.start(scan, assess(scan));
    ASSERT_TRUE(recorder.waitForEnd(1));
    ASSERT_TRUE(recorder.error);
    EXPECT_EQ(recorder.error->errorDescription(), u"第 1 页未能识别：无法启动文字识别程序 pactora-ocr。"_s);
}

// The language for the pages after the first, from what the first one read.
TEST(RecognitionLanguage, fitsTheShareOfChineseLetters)
{
    const std::pair<QString, std::optional<QString>> cases[] = {
        {u"甲方应于收到发票后三十日内付款，乙方为甲方提供合同审阅服务。"_s, u"chi_sim"_s},
        {u"甲方 Example Buyer Ltd. 应于 2024 年付款"_s, u"chi_sim+eng"_s},
        {u"Payment within 30 days after the invoice, Example Buyer Ltd."_s, u"eng"_s},
        {u"12 3 — 45"_s, std::nullopt},
    };
    for (const auto &[text, language] : cases)
        EXPECT_EQ(RecognitionLanguage::fitting(text), language) << text.toStdString();
}
