#include "DocumentTestSupport.h"

#include "core/L.h"
#include "documents/DocumentLoader.h"
#include "documents/DocxTextExtractor.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <sys/stat.h>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

LoadedDocument load(const QString &path, std::optional<qint64> limit = std::nullopt)
{
    return DocumentLoader().loadDocument(path, limit);
}

std::optional<ReviewError> loadError(const QString &path)
{
    return errorOf([&] { load(path); });
}

} // namespace

TEST(DocumentLoader, pdfPagesAreTrimmedAndJoinedByOneEmptyLine)
{
    const LoadedDocument document = load(documentFixture(u"text.pdf"_s));
    EXPECT_EQ(document.kind, DocumentKind::pdf);
    EXPECT_EQ(document.text, u"Service Agreement\nParty A: Example Buyer Ltd.\n\nArticle 2. Payment within 30 days."_s);
    EXPECT_EQ(document.characterCount, document.text.size());
    EXPECT_EQ(document.estimatedTokenCount, 21); // 81 code points / 3.8
}

TEST(DocumentLoader, pdfPageWithoutTextIsSkipped)
{
    EXPECT_EQ(load(documentFixture(u"empty-middle-page.pdf"_s)).text, u"First page text\n\nThird page text"_s);
}

// Landscape schedules are often turned pages, and producers crop or move pages freely: the text
// near every edge of the visible page must come through. Each fixture has a word inside each
// corner and one in the middle, the same five words pdftotext finds (make-fixtures.py checks).
TEST(DocumentLoader, pdfPagesWithOffsetBoxesOrTurnedKeepTheTextNearEveryEdge)
{
    const std::pair<QString, QString> fixtures[] = {
        {u"offset-cropbox.pdf"_s, u"Crop"_s},
        {u"offset-mediabox.pdf"_s, u"Media"_s},
        {u"rotated-90.pdf"_s, u"Ninety"_s},
        {u"rotated-270.pdf"_s, u"TwoSeventy"_s},
        {u"rotated-offset-cropbox.pdf"_s, u"Turned"_s},
    };
    for (const auto &[fixture, tag] : fixtures) {
        const QString text = load(documentFixture(fixture)).text;
        QStringList words = text.split(QRegularExpression(u"\\s+"_s), Qt::SkipEmptyParts);
        words.sort();
        QStringList expected;
        for (const char *place : {"LowerLeft", "LowerRight", "Middle", "UpperLeft", "UpperRight"})
            expected.append(tag + QLatin1String(place));
        EXPECT_EQ(words, expected) << qPrintable(fixture) << ": " << qPrintable(text);
    }
}

TEST(DocumentLoader, docxKeepsParagraphsTablesTabsBreaksAndTrackedInsertions)
{
    const LoadedDocument document = load(documentFixture(u"features.docx"_s));
    EXPECT_EQ(document.kind, DocumentKind::docx);
    // Deleted "100", the field code " PAGE ", tab-stop definitions and the compatibility
    // fallback copy must not appear; the leading spaces of the last paragraph are trimmed away
    // only at the document's end.
    EXPECT_EQ(document.text, u"服务合同\n"
                             "Name:\tExample Buyer Ltd.\n"
                             "Line one\nLine two\nLine three\n"
                             "Price: 120 EUR\n"
                             "7\n"
                             "Item\tAmount\n"
                             "Fee\t\t5\tUSD\n"
                             "After the table\n"
                             "Chosen\n"
                             "\n"
                             "  End"_s);
}

TEST(DocumentLoader, plainTextLineEndingsBecomeLineFeeds)
{
    EXPECT_EQ(load(documentFixture(u"crlf.txt"_s)).text, u"Line one\nLine two\n\nLine four"_s);
    EXPECT_EQ(load(documentFixture(u"cr.txt"_s)).text, u"Line one\nLine two\n\nLine four"_s);
}

TEST(DocumentLoader, mixedLineEndingsEachBecomeOneLineFeed)
{
    const std::pair<QString, QString> cases[] = {
        {u"a\r\nb"_s, u"a\nb"_s},         {u"a\rb"_s, u"a\nb"_s},
        {u"a\r\r\nb"_s, u"a\n\nb"_s},     {u"a\n\rb"_s, u"a\n\nb"_s},
        {u"a\r\n\r\nb"_s, u"a\n\nb"_s},   {u"a\r\r\rb"_s, u"a\n\n\nb"_s},
        {u"a\r\n\n\rb"_s, u"a\n\n\nb"_s}, {u"\U0001F600\r\n\U0001F600\r"_s, u"\U0001F600\n\U0001F600"_s},
    };
    const DocumentLoader loader;
    for (const auto &[raw, expected] : cases)
        EXPECT_EQ(loader.documentFromText(DocumentKind::plainText, raw).text, expected) << qPrintable(expected);

    // Far more line ends than one pass of a batched replace takes, of every kind, in one text.
    QString raw;
    QString expected;
    const QString ends[] = {u"\r\n"_s, u"\r"_s, u"\n"_s, u"\r\r\n"_s};
    for (int line = 0; line < 5000; ++line) {
        const QString text = u"Clause "_s + QString::number(line);
        raw += text + ends[line % 4];
        expected += text + (line % 4 == 3 ? u"\n\n"_s : u"\n"_s);
    }
    EXPECT_EQ(loader.documentFromText(DocumentKind::plainText, raw).text, expected.trimmed());
}

TEST(DocumentLoader, extensionIsMatchedInAnyLetterCase)
{
    ScratchFolder folder;
    EXPECT_EQ(load(folder.copyFixture(u"crlf.txt"_s, u"Contract.TXT"_s)).kind, DocumentKind::plainText);
    EXPECT_EQ(load(folder.copyFixture(u"text.pdf"_s, u"a.Pdf"_s)).kind, DocumentKind::pdf);
    EXPECT_EQ(load(folder.copyFixture(u"features.docx"_s, u"b.DOCX"_s)).kind, DocumentKind::docx);
}

TEST(DocumentLoader, otherExtensionsAreUnsupportedAsWrittenAndNoExtensionIsInvalid)
{
    ScratchFolder folder;
    const QByteArray text = "Contract text";
    struct Case {
        QString name;
        ReviewError expected;
    };
    const Case cases[] = {
        {u"contract.doc"_s, ReviewError::unsupportedFileType(u"doc"_s)},
        {u"notes.Md"_s, ReviewError::unsupportedFileType(u"Md"_s)},
        {u"archive.tar.gz"_s, ReviewError::unsupportedFileType(u"gz"_s)},
        {u"contract"_s, ReviewError::invalidFileType()},
        {u"contract."_s, ReviewError::invalidFileType()},
        {u"folder.txt/contract"_s, ReviewError::invalidFileType()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(loadError(folder.write(c.name, text)), c.expected) << qPrintable(c.name);

    const std::optional<ReviewError> doc = loadError(folder.path(u"contract.doc"_s));
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->errorDescription(), u"暂不支持导入 DOC 文件，请选择 TXT/PDF/DOCX。"_s);
}

TEST(DocumentLoader, eachFailureEndsInItsError)
{
    ScratchFolder folder;
    for (const char *name : {"folder.txt", "folder.pdf", "folder.docx"})
        QDir().mkpath(folder.path(QString::fromLatin1(name)));
    // A named pipe would block the read until some other program wrote into it.
    for (const char *name : {"pipe.txt", "pipe.pdf", "pipe.docx"})
        ASSERT_EQ(mkfifo(QFile::encodeName(folder.path(QString::fromLatin1(name))).constData(), 0600), 0);
    struct Case {
        QString path;
        ReviewError expected;
    };
    const Case cases[] = {
        // A folder that carries a document's name cannot be read as one.
        {folder.path(u"folder.txt"_s), ReviewError::fileReadFailed()},
        {folder.path(u"folder.pdf"_s), ReviewError::fileReadFailed()},
        {folder.path(u"folder.docx"_s), ReviewError::fileReadFailed()},
        {folder.path(u"pipe.txt"_s), ReviewError::fileReadFailed()},
        {folder.path(u"pipe.pdf"_s), ReviewError::fileReadFailed()},
        {folder.path(u"pipe.docx"_s), ReviewError::fileReadFailed()},
        // Plain text.
        {documentFixture(u"whitespace-only.txt"_s), ReviewError::emptyDocument()},
        {documentFixture(u"binary.txt"_s), ReviewError::fileReadFailed()},
        {folder.path(u"missing.txt"_s), ReviewError::fileReadFailed()},
        // PDF: what poppler cannot open reports PDF as unsupported, with the extension as written.
        {documentFixture(u"damaged.pdf"_s), ReviewError::unsupportedFileType(u"pdf"_s)},
        {folder.copyFixture(u"damaged.pdf"_s, u"Damaged.PDF"_s), ReviewError::unsupportedFileType(u"PDF"_s)},
        {documentFixture(u"encrypted.pdf"_s), ReviewError::unsupportedFileType(u"pdf"_s)},
        {documentFixture(u"image-only.pdf"_s), ReviewError::emptyDocument()},
        {folder.path(u"missing.pdf"_s), ReviewError::fileReadFailed()},
        // DOCX.
        {documentFixture(u"broken-zip.docx"_s), ReviewError::fileReadFailed()},
        {documentFixture(u"not-well-formed.docx"_s), ReviewError::fileReadFailed()},
        {documentFixture(u"without-document.docx"_s), ReviewError::fileReadFailed()},
        {documentFixture(u"with-dtd.docx"_s), ReviewError::fileReadFailed()},
        {documentFixture(u"declared-huge.docx"_s), ReviewError::fileReadFailed()},
        {documentFixture(u"whitespace-only.docx"_s), ReviewError::emptyDocument()},
        {folder.copyFixture(u"crlf.txt"_s, u"plain-text-named.docx"_s), ReviewError::fileReadFailed()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(loadError(c.path), c.expected) << qPrintable(c.path);
}

TEST(DocumentLoader, docxPartLargerThanTheCapIsRefusedWhateverItDeclares)
{
    // The archive declares 200 bytes for a 1 MiB part: the declared size passes, the bytes do not.
    const QString lying = documentFixture(u"lying-size.docx"_s);
    EXPECT_EQ(DocxTextExtractor(64 * 1024).extract(lying), std::nullopt);
    const std::optional<QString> underDefaultCap = DocxTextExtractor().extract(lying);
    ASSERT_TRUE(underDefaultCap);
    EXPECT_EQ(underDefaultCap->size(), 1024 * 1024 + 1);
    // The declared size alone decides for the 4 GB claim, whatever the cap's headroom.
    EXPECT_EQ(DocxTextExtractor().extract(documentFixture(u"declared-huge.docx"_s)), std::nullopt);
}

TEST(DocumentLoader, tokenLimitAcceptsTheEstimateItselfAndRefusesOneAbove)
{
    ScratchFolder folder;
    const QString path = folder.write(u"thousand.txt"_s, QString(1000, u'合').toUtf8());

    const LoadedDocument atLimit = load(path, 263);
    EXPECT_EQ(atLimit.estimatedTokenCount, 263);
    EXPECT_EQ(atLimit.characterCount, 1000);
    EXPECT_EQ(errorOf([&] { load(path, 262); }), ReviewError::documentTooLarge(263, 262));
    EXPECT_EQ(load(path).estimatedTokenCount, 263); // no limit, no refusal
}

TEST(DocumentLoader, charactersAreGraphemesWhileTheEstimateCountsCodePoints)
{
    ScratchFolder folder;
    const LoadedDocument one = load(folder.write(u"one.txt"_s, "  A\n"));
    EXPECT_EQ(one.text, u"A"_s);
    EXPECT_EQ(one.characterCount, 1);
    EXPECT_EQ(one.estimatedTokenCount, 1);

    // Man, woman, girl, boy joined by three zero-width joiners: one character, seven code
    // points (estimate 2), eleven UTF-16 units (which would give 3).
    const QString family = u"\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466"_s;
    const LoadedDocument emoji = load(folder.write(u"emoji.txt"_s, family.toUtf8()));
    EXPECT_EQ(emoji.characterCount, 1);
    EXPECT_EQ(emoji.estimatedTokenCount, 2);
}

TEST(DocumentLoader, loadsOnWorkerThreadsAtTheSameTime)
{
    // The window loads off the UI thread; the readers share no state between calls.
    const QStringList fixtures = {u"text.pdf"_s, u"features.docx"_s, u"gb18030.txt"_s, u"big5.txt"_s};
    std::vector<LoadedDocument> expected;
    for (const QString &fixture : fixtures)
        expected.push_back(load(documentFixture(fixture)));

    std::vector<std::vector<LoadedDocument>> results(4);
    std::vector<std::thread> workers;
    for (auto &result : results) {
        workers.emplace_back([&result, &fixtures] {
            const DocumentLoader loader;
            for (int round = 0; round < 5; ++round) {
                for (const QString &fixture : fixtures)
                    result.push_back(loader.loadDocument(documentFixture(fixture), std::nullopt));
            }
        });
    }
    for (std::thread &worker : workers)
        worker.join();
    for (const auto &result : results) {
        ASSERT_EQ(result.size(), 5 * expected.size());
        for (size_t i = 0; i < result.size(); ++i)
            EXPECT_EQ(result[i], expected[i % expected.size()]);
    }
}
