#include "DocumentTestSupport.h"

#include "documents/DocumentLoader.h"
#include "documents/PlainTextDecoder.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(PlainTextDecoding, fixturesInEveryEncodingLoadAsTheSameText)
{
    struct Case {
        QString fixture;
        QString expectedStart;
    };
    const Case cases[] = {
        {u"gb18030.txt"_s, u"服务合同\n甲方：北京示例科技有限公司\n"_s},
        // Two characters are too few for uchardet (it answers with a Greek code page).
        {u"gb18030-short.txt"_s, u"合同"_s},
        {u"big5.txt"_s, u"服務合約\n甲方：臺北範例科技股份有限公司\n"_s},
        {u"utf16le-bom.txt"_s, u"合同 Contract\n第一条"_s},
        {u"utf16be-bom.txt"_s, u"合同 Contract"_s},
        {u"utf8-bom.txt"_s, u"合同 Contract"_s},
        {u"windows-1252.txt"_s, u"Le prestataire s'engage à livrer le café et les crêpes"_s},
    };
    for (const Case &c : cases) {
        const LoadedDocument document = DocumentLoader().loadDocument(documentFixture(c.fixture), std::nullopt);
        EXPECT_TRUE(document.text.startsWith(c.expectedStart))
            << qPrintable(c.fixture) << ": " << qPrintable(document.text);
    }
}

TEST(PlainTextDecoding, byteOrderMarksDecideAndBadUnitsAfterThemFail)
{
    struct Case {
        QByteArray bytes;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {QByteArray("\xFF\xFE\x00\x00\x08\x54\x00\x00", 8), u"合"_s},
        {QByteArray("\x00\x00\xFE\xFF\x00\x00\x54\x08", 8), u"合"_s},
        {QByteArray("\xFE\xFF\x54\x08\x54", 5), std::nullopt},             // odd UTF-16 length
        {QByteArray("\xFF\xFE\x41\x00\x00\x00\x42\x00", 8), std::nullopt}, // NUL character
        {QByteArray("\xFF\xFE\x00\xD8\x41\x00", 6), std::nullopt},         // lone surrogate
        {QByteArray("\xEF\xBB\xBF\xC3\x28", 5), std::nullopt},             // invalid UTF-8 after its mark
        {QByteArray("\x00\x00\xFE\xFF\x00\x11\x00\x00", 8), std::nullopt}, // beyond U+10FFFF
    };
    for (const Case &c : cases)
        EXPECT_EQ(PlainTextDecoder::decode(c.bytes), c.expected) << c.bytes.toHex().constData();
}

TEST(PlainTextDecoding, binaryWithoutMarkIsRefused)
{
    EXPECT_EQ(PlainTextDecoder::decode(QByteArray("text\0more", 9)), std::nullopt);
    EXPECT_EQ(PlainTextDecoder::decode(QByteArray("\x01\x02\x03\xFF\xFE\x80\x81\x05\x06", 9)), std::nullopt);
    // Strict UTF-8 refuses what a lenient decoder would patch over: an overlong slash and an
    // encoded surrogate fall through to the legacy guesses, which do not read them as Chinese.
    EXPECT_NE(PlainTextDecoder::decode(QByteArray("a\xC0\xAF")), std::optional<QString>(u"a/"_s));
    EXPECT_EQ(PlainTextDecoder::decode(QByteArray("plain")), std::optional<QString>(u"plain"_s));
    EXPECT_EQ(PlainTextDecoder::decode(QByteArray()), std::optional<QString>(QString()));
}
