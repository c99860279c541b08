/*
 * Checks that MermaidParseError::fromVariant builds the same error from a parse report whether it
 * arrives as a map, a JSON object or JSON text. The text may come as a QString or as raw bytes. It
 * also checks that fromVariant keeps the usable fields of a malformed report, gives nothing for a
 * value that is not an object, and cuts both the message and the list of expected tokens to their
 * maximum sizes.
 */
#include "flowchart/MermaidParseError.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVariantMap>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The page reports a parse error as an object; it reaches C++ as a map through the web channel,
// and may be stored or replayed as JSON.
TEST(MermaidParseError, ReadsTheSameErrorFromAMapAJsonObjectAndJsonText)
{
    // Braced in the order line, message, expected tokens. The map below carries the same three
    // values under the keys "line", "message" and "expected".
    const MermaidParseError expected{
        3,
        u"Parse error on line 3:\n...--> end[合同履行完毕]\n-----^\nExpecting 'AMP', got 'end'"_s,
        {u"'AMP'"_s, u"'SEMI'"_s}};
    const QVariantMap map{
        {u"line"_s, 3}, {u"message"_s, expected.message}, {u"expected"_s, QVariantList{u"'AMP'"_s, u"'SEMI'"_s}}};
    const QJsonObject json = QJsonObject::fromVariantMap(map);
    // The last two forms are the same JSON text, once as a decoded QString and once as UTF-8
    // bytes; typeName in the failure output names the form that failed.
    for (const QVariant &body :
         {QVariant(map), QVariant(json), QVariant(QString::fromUtf8(QJsonDocument(json).toJson())),
          QVariant(QJsonDocument(json).toJson())})
        EXPECT_EQ(MermaidParseError::fromVariant(body), expected) << body.typeName();
}

TEST(MermaidParseError, KeepsWhatIsUsableOfAnOddlyShapedReport)
{
    // In expected, a line of 0 and an empty message or list stand for a field that was absent or
    // unusable.
    const struct {
        const char *what;
        QVariantMap body;
        MermaidParseError expected;
    } cases[] = {
        {"nothing but the message",
         {{u"message"_s, u"No diagram type detected"_s}},
         {0, u"No diagram type detected"_s, {}}},
        {"line as digits, one expected token",
         {{u"line"_s, u" 7 "_s}, {u"expected"_s, u"'SEMI'"_s}},
         {7, {}, {u"'SEMI'"_s}}},
        {"fractional line", {{u"line"_s, 4.0}}, {4, {}, {}}},
        {"line zero, negative, not a number, a flag",
         {{u"line"_s, -2}, {u"message"_s, 12}, {u"expected"_s, QVariantList{1, u""_s, u"'NODE_STRING'"_s}}},
         {0, {}, {u"'NODE_STRING'"_s}}},
        {"line too large", {{u"line"_s, 1e12}}, {0, {}, {}}},
        {"boolean line", {{u"line"_s, true}}, {0, {}, {}}},
    };
    // Traced from the table: " 7 " gives 7, 4.0 gives 4, and -2, 1e12 and true all give 0. A
    // numeric message gives an empty message. A lone string becomes a one-token list, and a number
    // or empty string among the tokens is dropped.
    for (const auto &c : cases)
        EXPECT_EQ(MermaidParseError::fromVariant(c.body), c.expected) << c.what;

    // No value, a number, text that is not JSON, JSON array text and a plain list all give no
    // error at all, not one with empty fields.
    for (const QVariant &notAnObject :
         {QVariant(), QVariant(5), QVariant(u"not json"_s), QVariant(u"[1, 2]"_s), QVariant(QVariantList{u"line"_s})})
        EXPECT_FALSE(MermaidParseError::fromVariant(notAnObject).has_value()) << notAnObject.typeName();
}

TEST(MermaidParseError, CutsOversizedReports)
{
    QVariantList tokens;
    // 1000 tokens and a 100000-character message exceed both limits; a first token of 'T0' shows
    // that cutting keeps the start of the list.
    for (int i = 0; i < 1000; ++i)
        tokens.append(u"'T%1'"_s.arg(i));
    const auto error =
        MermaidParseError::fromVariant(QVariantMap{{u"message"_s, QString(100000, u'x')}, {u"expected"_s, tokens}});
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->message.size(), MermaidParseError::maximumMessageLength);
    EXPECT_EQ(error->expected.size(), MermaidParseError::maximumExpected);
    EXPECT_EQ(error->expected.first(), u"'T0'"_s);
}

} // namespace
