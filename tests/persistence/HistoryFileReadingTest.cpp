// history.json is read by a reader of its own (not through QJsonDocument, for speed). It must
// agree with QJsonDocument plus the record rules on every input: valid files, the JSON that Qt
// reads leniently, and damaged files.
#include "PersistenceFixtures.h"
#include "core/RecordJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

std::optional<QList<HistoryRecord>> readThroughQtJson(const QByteArray &data)
{
    // The reference reading: Qt's parser plus RecordJson's per-record rules.
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    // A parse error or a top-level value that is not an array means no history.
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    QList<HistoryRecord> records;
    for (const QJsonValue &value : document.array()) {
        std::optional<HistoryRecord> record = RecordJson::historyRecordFromJson(value);
        // A single member that historyRecordFromJson rejects fails the whole reading, not just
        // that record.
        if (!record)
            return std::nullopt;
        records.append(*record);
    }
    return records;
}

void expectSameReading(const QByteArray &data)
{
    const auto ours = RecordJson::decodeHistory(data);
    const auto reference = readThroughQtJson(data);
    // Both must agree on success or failure first. On failure only the first 600 bytes of the
    // input are printed, to keep the output readable.
    EXPECT_EQ(ours.has_value(), reference.has_value()) << data.left(600).toStdString();
    if (ours && reference) {
        EXPECT_TRUE(*ours == *reference) << data.left(600).toStdString();
    }
}

QByteArray smallHistory()
{
    // The title mixes a tab, quotes, a backslash, non-ASCII letters and a character outside the
    // BMP, so the valid file exercises escaping and multi-byte UTF-8.
    HistoryRecord completed = completedRecord(u"租赁 a/b.pdf"_s, 700000000.25);
    completed.title = u"tab\t \"q\" \\ 😀 é"_s;
    return RecordJson::encodeHistory({completed, draftRecord(u"草稿"_s, 3)});
}

} // namespace

TEST(HistoryFileReading, validFilesReadTheSameAsThroughQtJson)
{
    const QByteArray file = smallHistory();
    // Guards against a trivial pass: if both readers rejected the sample file, expectSameReading
    // would still succeed.
    ASSERT_TRUE(RecordJson::decodeHistory(file).has_value());
    expectSameReading(file);
    expectSameReading("[]");
    expectSameReading(" \r\n\t[\n]\n ");
    // The same valid file with three bytes prefixed must also be accepted or rejected by both
    // alike.
    expectSameReading("\xEF\xBB\xBF" + file);
}

// Every replacement of one draft member's value, or of the whole text, by a piece of JSON that
// Qt reads leniently, strictly or not at all.
TEST(HistoryFileReading, edgeCasesOfJsonReadTheSameAsThroughQtJson)
{
    // TITLE, CREATED and EXTRA are placeholders. Each loop below swaps one of them and keeps the
    // other two at valid values, so a difference in reading can only come from the piece being
    // tried.
    const QByteArray draft = R"({"id": "0f8fad5b-d9cb-469f-a165-70867728950e", "title": TITLE, "status": "draft",
        "createdAt": CREATED, "updatedAt": 2, "extra": EXTRA})";
    // The titles put escapes, control bytes and damaged UTF-8 inside a member string. Non-string
    // values and unterminated strings must also be rejected exactly when the reference rejects
    // them.
    const QList<QByteArray> titles = {R"("plain")",
                                      "\"raw\ttab and \x01 control\"",
                                      R"("\u00e9\u00E9 \ud83d\ude00 \ud800 lone")",
                                      R"("\x unknown escape")",
                                      R"("\/ \b\f\n\r\t")",
                                      R"("\u12")",
                                      R"("\u12G4")",
                                      "\"bad \xC3\x28 utf-8\"",
                                      "\"overlong \xC0\xAF\"",
                                      "\"surrogate \xED\xA0\x80\"",
                                      "\"too high \xF4\x90\x80\x80\"",
                                      "\"cut \xE4\xB8\"",
                                      "\"noncharacter \xEF\xBF\xBE\"",
                                      R"(null)",
                                      R"(1)",
                                      R"(["t"])",
                                      R"("unterminated)",
                                      "\"nul \0 inside\"",
                                      R"("\"")",
                                      R"("\\")"};
    // The numbers cover forms outside strict JSON such as "01", "+1" and ".5", exponents out of
    // double range, one past the largest signed 64-bit integer, and non-numbers in a number's
    // place.
    const QList<QByteArray> numbers = {"1",     "-0",    "1.",     ".5",     "-.5",
                                       "01",    "+1",    "1e5",    "1E+5",   "1e-5",
                                       "1e",    "1e400", "-1e400", "1e-400", "9223372036854775808",
                                       "0.1e1", "-",     ".",      "1.5.5",  "\"1\"",
                                       "null",  "true",  "1 2"};
    const QList<QByteArray> extras = {"null",
                                      "true",
                                      "false",
                                      "tru",
                                      "[1,]",
                                      "{\"a\":1,}",
                                      "[1 2]",
                                      "{\"a\" 1}",
                                      "{1:2}",
                                      "[[[[]]]]",
                                      "{\"a\":{\"b\":[{}]}}",
                                      "\"s\"",
                                      "-1.5e-3",
                                      "[",
                                      "{"};
    // QByteArray::replace changes its object in place, so each case starts from a fresh copy of
    // the const template.
    for (const QByteArray &title : titles)
        expectSameReading(
            "[" + QByteArray(draft).replace("TITLE", title).replace("CREATED", "1").replace("EXTRA", "0") + "]");
    for (const QByteArray &number : numbers)
        expectSameReading(
            "[" + QByteArray(draft).replace("TITLE", "\"t\"").replace("CREATED", number).replace("EXTRA", "0") + "]");
    for (const QByteArray &extra : extras)
        expectSameReading(
            "[" + QByteArray(draft).replace("TITLE", "\"t\"").replace("CREATED", "1").replace("EXTRA", extra) + "]");

    // Repeated members: the last one wins.
    expectSameReading(R"([{"id": "0F8FAD5B-D9CB-469F-A165-70867728950E", "title": 5, "title": "t", "status": "draft",
        "createdAt": 1, "updatedAt": 2, "updatedAt": 3}])");
    // Here the last title is the number 5, so both readers must reject the record even though an
    // earlier title was a valid string.
    expectSameReading(R"([{"id": "0F8FAD5B-D9CB-469F-A165-70867728950E", "title": "t", "title": 5, "status": "draft",
        "createdAt": 1, "updatedAt": 2}])");
    // Escaped member names are member names.
    expectSameReading(R"([{"\u0069d": "0F8FAD5B-D9CB-469F-A165-70867728950E", "title": "t", "status": "draft",
        "createdAt": 1, "updatedAt": 2}])");
    // Nesting: Qt takes 1024 levels, not 1025.
    for (const int depth : {1023, 1024, 1025}) {
        // The outer array and the record object add two levels, so depth - 2 brackets give exactly
        // `depth` levels. For 1024 that is 1022 pairs, 1 + 1 + 1022.
        const QByteArray nested = QByteArray(depth - 2, '[') + QByteArray(depth - 2, ']');
        expectSameReading(R"([{"id": "0F8FAD5B-D9CB-469F-A165-70867728950E", "title": "t", "status": "draft",
            "createdAt": 1, "updatedAt": 2, "deep": )" +
                          nested + "}]");
    }
    // These are whole texts: empty, blank, a top-level object, trailing garbage, and arrays whose
    // members are not records. The size 3 is passed explicitly because the const char* constructor
    // would stop at the NUL.
    for (const QByteArray &text : {QByteArray(""), QByteArray("   "), QByteArray("{}"), QByteArray("[] x"),
                                   QByteArray("[]\0", 3), QByteArray("[1]"), QByteArray("[null]"), QByteArray("[[]]")})
        expectSameReading(text);
}

// Damaged files: bytes flipped, dropped, inserted, or the file cut short.
TEST(HistoryFileReading, damagedFilesReadTheSameAsThroughQtJson)
{
    const QByteArray file = smallHistory();
    // A fixed seed makes the 3000 damaged files the same on every run, so a failure can be
    // reproduced.
    QRandomGenerator random(7);
    // Damage uses bytes that matter to JSON (punctuation, digits, letters of the literals) so that
    // most changes reach the reader's branches rather than only string contents.
    const QByteArray significant = "{}[]\":,\\ 0123456789.-eEtrufalsn\x80\xC3\xA9";
    for (int i = 0; i < 3000; ++i) {
        QByteArray damaged = file;
        // bounded(n) yields 0 to n - 1, so `at` is always a valid index into the undamaged file.
        const qsizetype at = random.bounded(damaged.size());
        switch (random.bounded(4)) {
        case 0:
            damaged[at] = significant[random.bounded(significant.size())];
            break;
        case 1:
            // bounded(3) is 0 to 2, so one to three bytes are dropped. QByteArray::remove stops at
            // the end if fewer remain.
            damaged.remove(at, 1 + random.bounded(3));
            break;
        case 2:
            damaged.insert(at, significant[random.bounded(significant.size())]);
            break;
        default:
            // Since `at` is below the size, truncation always cuts at least one byte; `at` of 0
            // leaves an empty file.
            damaged.truncate(at);
            break;
        }
        expectSameReading(damaged);
        // Stops at the first disagreement so one bug does not print thousands of failures.
        if (testing::Test::HasFailure())
            break;
    }
}
