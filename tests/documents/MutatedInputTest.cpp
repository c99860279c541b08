#include "DocumentTestSupport.h"

#include "documents/DocumentLoader.h"
#include "documents/DocxBodyText.h"
#include "documents/PlainTextDecoder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <poppler-qt6.h>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Hostile or damaged files from a counterparty must end in a ReviewError, never in a crash, a
// hang or another exception. Each fixture is mutated many times with a fixed seed (so a failure
// reproduces) and fed through the loader; the sanitizer build turns memory faults into failures.

namespace {

QByteArray mutate(const QByteArray &original, QRandomGenerator &random)
{
    QByteArray bytes = original;
    if (bytes.isEmpty())
        return QByteArray(1, char(random.bounded(256)));
    switch (random.bounded(6)) {
    case 0: // flip a few bytes
        for (int i = random.bounded(1, 9); i > 0; --i)
            bytes[random.bounded(bytes.size())] = char(random.bounded(256));
        break;
    case 1: // cut the file short
        bytes.truncate(random.bounded(bytes.size()));
        break;
    case 2: // insert noise
        bytes.insert(random.bounded(bytes.size()), QByteArray(random.bounded(1, 16), char(random.bounded(256))));
        break;
    case 3: { // repeat a stretch
        const qsizetype from = random.bounded(bytes.size());
        const qsizetype length = std::min<qsizetype>(random.bounded(1, 64), bytes.size() - from);
        bytes.insert(random.bounded(bytes.size()), bytes.mid(from, length));
        break;
    }
    case 4: // wipe a stretch with a boundary value
        for (qsizetype at = random.bounded(bytes.size()), end = std::min(bytes.size(), at + random.bounded(1, 32));
             at < end; ++at)
            bytes[at] = random.bounded(2) ? '\xFF' : '\0';
        break;
    default: // set size and count fields to extremes wherever they might be
        for (int i = random.bounded(1, 4); i > 0; --i) {
            const qsizetype at = random.bounded(bytes.size());
            for (qsizetype j = at; j < std::min(bytes.size(), at + 4); ++j)
                bytes[j] = '\xFF';
        }
        break;
    }
    return bytes;
}

QStringList fixturesWithSuffix(const QString &suffix)
{
    QStringList paths;
    const QDir folder(documentFixture(QString()));
    for (const QFileInfo &info : folder.entryInfoList({u"*."_s + suffix}, QDir::Files, QDir::Name)) {
        // Its megabyte of XML would make every mutant slow without adding a new kind of damage.
        if (info.fileName() != u"lying-size.docx")
            paths.append(info.absoluteFilePath());
    }
    return paths;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Loads mutants of every fixture with the suffix; returns how many were loaded without error.
int loadMutants(const QString &suffix, int mutantsPerFixture, quint32 seed)
{
    ScratchFolder folder;
    const DocumentLoader loader;
    QRandomGenerator random(seed);
    int loaded = 0;
    int written = 0;
    for (const QString &fixture : fixturesWithSuffix(suffix)) {
        const QByteArray original = readAll(fixture);
        for (int i = 0; i < mutantsPerFixture; ++i) {
            // A fresh name each time: rewriting one file in place makes ext4 flush it to disk
            // on every truncation, which costs far more than the load itself.
            const QString path = folder.write(u"mutant-%1."_s.arg(written++) + suffix, mutate(original, random));
            try {
                const LoadedDocument document = loader.loadDocument(path, 1000);
                EXPECT_FALSE(document.text.isEmpty());
                EXPECT_GE(document.characterCount, 1);
                ++loaded;
            } catch (const ReviewError &) {
                // Any ReviewError is a proper ending for a damaged file.
            } catch (...) {
                ADD_FAILURE() << "unexpected exception for mutant " << i << " of " << qPrintable(fixture);
            }
        }
    }
    return loaded;
}

} // namespace

TEST(MutatedInput, plainTextMutantsLoadOrFailCleanly)
{
    EXPECT_GT(loadMutants(u"txt"_s, 200, 1), 0);
}

TEST(MutatedInput, docxMutantsLoadOrFailCleanly)
{
    loadMutants(u"docx"_s, 250, 2);
}

TEST(MutatedInput, pdfMutantsLoadOrFailCleanly)
{
    // Poppler explains every damage it repairs on stderr; thousands of lines say nothing here.
    Poppler::setDebugErrorFunction([](const QString &, const QVariant &) {}, QVariant());
    loadMutants(u"pdf"_s, 30, 3);
}

// The zip layer rejects most damage by checksum, so the XML reader also gets mutants directly.
TEST(MutatedInput, documentXmlMutantsGiveTextOrNothing)
{
    const QByteArray xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
        "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\"><w:body>"
        "<w:p><w:pPr><w:tabs><w:tab w:val=\"left\" "
        "w:pos=\"720\"/></w:tabs></w:pPr><w:r><w:t>合同</w:t><w:tab/></w:r></w:p>"
        "<w:tbl><w:tr><w:tc><w:p><w:r><w:t>a</w:t><w:br/></w:r></w:p></w:tc><w:tc><w:p/></w:tc></w:tr></w:tbl>"
        "<w:p><w:del><w:r><w:delText>x</w:delText></w:r></w:del><w:ins><w:r><w:t>y</w:t></w:r></w:ins></w:p>"
        "<w:p><w:r><mc:AlternateContent><mc:Choice><w:t>c</w:t></mc:Choice><mc:Fallback><w:t>f</w:t></mc:Fallback>"
        "</mc:AlternateContent></w:r></w:p></w:body></w:document>";
    QRandomGenerator random(4);
    int parsed = 0;
    for (int i = 0; i < 3000; ++i) {
        if (DocxBodyText::fromXml(mutate(xml, random)))
            ++parsed;
    }
    EXPECT_GT(parsed, 0);
}

TEST(MutatedInput, decoderTakesRandomBytes)
{
    QRandomGenerator random(5);
    for (int i = 0; i < 3000; ++i) {
        QByteArray bytes(random.bounded(0, 64), Qt::Uninitialized);
        for (char &c : bytes)
            c = char(random.bounded(256));
        if (const std::optional<QString> text = PlainTextDecoder::decode(bytes); text) {
            EXPECT_FALSE(text->contains(QChar(u'\0')));
        }
    }
}
