/*
 * Tests how RecordJson writes and reads the history, template and playbook files. It checks round
 * trips, exact byte format (indentation, slash escaping, absent members instead of null), and
 * strict rejection of a whole file over one bad member. It also covers HistoryRecord helpers and
 * Timestamp. Most tests follow one pattern: encode, decode, and compare with deep equality. They
 * also parse the bytes with QJsonDocument and compare the result to RecordJson::toJson, so the
 * file's own writer and Qt's reader must agree.
 */
#include "core/RecordJson.h"
#include "support/SampleRecords.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A completed entry whose document name carries a "/", which history.json writes unescaped.
HistoryRecord completedLease()
{
    // The half-second fraction puts a non-integer time stamp through every round trip that uses
    // this record.
    return completedRecord(u"租赁合同 a/b.pdf"_s, 700000001.5);
}

} // namespace

TEST(RecordJson, historyRoundTripsDraftsAndCompletedEntries)
{
    // The two empty members are the review result and contract text. An updatedAt of 0.000001
    // checks that a tiny fraction survives encoding.
    const HistoryRecord draft{QUuid::createUuid(), u"新的审阅"_s,      HistoryRecord::Status::draft, {}, {},
                              Timestamp{0},        Timestamp{0.000001}};
    const QList<HistoryRecord> records{completedLease(), draft};
    const QByteArray bytes = RecordJson::encodeHistory(records);

    EXPECT_EQ(RecordJson::decodeHistory(bytes), records);
    EXPECT_TRUE(bytes.contains("\n    "));           // indented
    EXPECT_TRUE(bytes.contains("租赁合同 a/b.pdf")); // "/" unescaped
    // Unset optional members are left out, never written as null.
    EXPECT_FALSE(bytes.contains("null"));
    EXPECT_TRUE(bytes.contains(RecordJson::uuidString(draft.id).toUtf8()));
    const QJsonObject draftJson = RecordJson::toJson(draft);
    // QJsonObject::keys() is sorted. A draft writes exactly these five members, with no
    // reviewResult or contractText.
    EXPECT_EQ(draftJson.keys(), (QStringList{u"createdAt"_s, u"id"_s, u"status"_s, u"title"_s, u"updatedAt"_s}));
}

// The code that drew after a repair is kept beside the model's own flowchart, and only when there
// is one: every other entry is written exactly as before.
TEST(RecordJson, aRepairedFlowchartIsStoredBesideTheOriginalOnlyWhenThereIsOne)
{
    HistoryRecord plain = completedLease();
    const QByteArray plainBytes = RecordJson::encodeHistory({plain});
    EXPECT_FALSE(plainBytes.contains("mermaidFlowchartRepaired"));

    HistoryRecord repaired = plain;
    repaired.reviewResult->outputs.mermaidFlowchartRepaired = u"flowchart TD\n  A[\"付款(30%)\"] --> B"_s;
    const QByteArray bytes = RecordJson::encodeHistory({repaired});
    EXPECT_EQ(RecordJson::decodeHistory(bytes), QList<HistoryRecord>{repaired});
    // The model's original flowchart is kept as it was, next to the repaired one.
    EXPECT_EQ(RecordJson::decodeHistory(bytes)->first().reviewResult->outputs.mermaidFlowchart,
              plain.reviewResult->outputs.mermaidFlowchart);
    // Parsing the bytes with Qt must give exactly what toJson builds, so the hand-written encoder
    // and Qt agree.
    EXPECT_EQ(QJsonDocument::fromJson(bytes).array().first().toObject(), RecordJson::toJson(repaired));
}

// What was reviewed (stance, requirements, the file, whether the text was recognised) is kept with
// a result that knows it; an entry made before it was kept is written exactly as before, and both
// the file's own reader and Qt's read the same record.
TEST(RecordJson, whatWasReviewedIsStoredOnlyWhenKnown)
{
    const HistoryRecord before = completedLease();
    const QByteArray beforeBytes = RecordJson::encodeHistory({before});
    // A result made without these facts writes none of the four members.
    for (const char *member : {"reviewPosition", "additionalRequest", "sourceFile", "textRecognised"})
        EXPECT_FALSE(beforeBytes.contains(member)) << member;
    // Decoding and re-encoding an older entry gives back identical bytes, so rewriting history
    // does not add members to it.
    EXPECT_EQ(RecordJson::encodeHistory(*RecordJson::decodeHistory(beforeBytes)), beforeBytes);

    HistoryRecord known = before;
    ReviewResult &result = *known.reviewResult;
    result.reviewPosition = u"作为乙方（供应商）"_s;
    result.additionalRequest = QString(); // no requirements is something known too
    result.sourceFile = SourceFile{u"/home/用户/合同/租赁 a/b.pdf"_s, 123456, Timestamp{789012345.678}};
    result.textRecognised = true;
    const QByteArray bytes = RecordJson::encodeHistory({known});
    EXPECT_EQ(RecordJson::decodeHistory(bytes), QList<HistoryRecord>{known});
    EXPECT_EQ(QJsonDocument::fromJson(bytes).array().first().toObject(), RecordJson::toJson(known));
    // historyRecordFromJson reads from a QJsonObject, the reader path that does not start from
    // bytes.
    EXPECT_EQ(RecordJson::historyRecordFromJson(RecordJson::toJson(known)), known);
    EXPECT_TRUE(bytes.contains("\"textRecognised\": true"));
    result.textRecognised = false;
    // A false value must also decode back equal to the record.
    EXPECT_EQ(RecordJson::decodeHistory(RecordJson::encodeHistory({known})), QList<HistoryRecord>{known});
}

// Amendments are kept with the review once there is one, in their order and with their state.
TEST(RecordJson, amendmentsAreStoredWithTheirState)
{
    HistoryRecord amended = completedLease();
    // Before any amendments are set, the member is absent.
    EXPECT_FALSE(RecordJson::encodeHistory({amended}).contains("amendments"));
    // The finding numbers run 2, 1, 3 and all three states appear. List equality then checks that
    // order and state are kept as given.
    amended.reviewResult->amendments =
        QList<Amendment>{{u"business"_s, 2, 17, u"甲方应在验收合格后付款"_s, u"甲方应在验收合格后三十日内付款"_s,
                          Amendment::State::accepted},
                         {u"legal"_s, 1, 40, u"a/b"_s, u"a/b/c"_s, Amendment::State::pending},
                         {u"legal"_s, 3, 60, u"x"_s, u"y"_s, Amendment::State::rejected}};
    const QByteArray bytes = RecordJson::encodeHistory({amended});
    EXPECT_EQ(RecordJson::decodeHistory(bytes), QList<HistoryRecord>{amended});
    EXPECT_EQ(QJsonDocument::fromJson(bytes).array().first().toObject(), RecordJson::toJson(amended));
    // States are written as lower-case strings, and "Accepted" is rejected in the strictness test.
    EXPECT_TRUE(bytes.contains("\"state\": \"rejected\""));
}

// A review checked against a playbook keeps the playbook as it was and the check's answer; every
// other entry is written exactly as before. The file's own writer and reader agree with Qt's, and
// the playbooks' own file reads back what it wrote.
TEST(RecordJson, aPlaybookAndItsCheckAreStoredOnlyWithAReviewThatHadOne)
{
    const HistoryRecord before = completedLease();
    const QByteArray beforeBytes = RecordJson::encodeHistory({before});
    // No member with "playbook" in its name appears for a review without one.
    EXPECT_FALSE(beforeBytes.contains("playbook"));

    HistoryRecord checked = before;
    // The items mix empty strings, a value with embedded quotes that must be escaped, and two risk
    // levels.
    const Playbook playbook{
        QUuid::createUuid(),
        u"采购（买方）"_s,
        {{QUuid::createUuid(), u"付款"_s, u"60 日/验收后"_s, u"预付 30%"_s, QString(), RiskLevel::high},
         {QUuid::createUuid(), u"Law"_s, u"Ours"_s, QString(), u"Foreign \"law\""_s, RiskLevel::low}}};
    checked.reviewResult->playbook = playbook;
    checked.reviewResult->outputs.playbookCheck =
        u"| 序号 | 审核要点 | 符合情况 |\n|---|---|---|\n| 1 | 付款 | 偏离 |"_s;
    const QByteArray bytes = RecordJson::encodeHistory({checked});
    EXPECT_EQ(RecordJson::decodeHistory(bytes), QList<HistoryRecord>{checked});
    EXPECT_EQ(QJsonDocument::fromJson(bytes).array().first().toObject(), RecordJson::toJson(checked));
    EXPECT_EQ(RecordJson::historyRecordFromJson(RecordJson::toJson(checked)), checked);
    EXPECT_TRUE(bytes.contains("\"level\": \"high\""));

    // The separate playbooks file round-trips through both its byte encoder and its object reader.
    EXPECT_EQ(RecordJson::decodePlaybooks(RecordJson::encodePlaybooks({playbook})), QList<Playbook>{playbook});
    EXPECT_EQ(RecordJson::playbookFromJson(RecordJson::toJson(playbook)), playbook);
}

TEST(RecordJson, readsFilesWrittenByOtherProgramsOfTheSameFormat)
{
    // This file has an unknown "extra" member, null optional members, an integer time stamp and
    // keys in no set order, and all of them must be accepted.
    const QByteArray json = R"([{"updatedAt": 2, "extra": {"x": 1}, "status": "draft",
        "id": "0f8fad5b-d9cb-469f-a165-70867728950e", "title": "T", "createdAt": 1.5,
        "reviewResult": null, "contractText": null}])";
    const auto records = RecordJson::decodeHistory(json);
    ASSERT_TRUE(records.has_value());
    ASSERT_EQ(records->size(), 1);
    // The lower-case id in the file equals the upper-case parse, because QUuid compares values.
    EXPECT_EQ(records->first().id, QUuid::fromString(u"0F8FAD5B-D9CB-469F-A165-70867728950E"_s));
    EXPECT_FALSE(records->first().reviewResult.has_value());
    EXPECT_EQ(records->first().createdAt, Timestamp{1.5});

    const auto templates = RecordJson::decodeTemplates(
        R"([{"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","name":"n","content":"a\/b","description":null}])");
    ASSERT_TRUE(templates.has_value());
    EXPECT_EQ(templates->first().content, u"a/b"_s);
    EXPECT_FALSE(templates->first().description.has_value());
}

TEST(RecordJson, templatesAreCompactWithEscapedSlashesAndNoNulls)
{
    const RequirementTemplate plain{QUuid::createUuid(), u"付款"_s, u"30/60 days"_s, std::nullopt};
    const RequirementTemplate described{QUuid::createUuid(), u"n"_s, u"c"_s, u"d/e"_s};
    const QByteArray bytes = RecordJson::encodeTemplates({plain, described});
    // Template files are compact, with no line breaks, unlike the indented history file.
    EXPECT_FALSE(bytes.contains('\n'));
    EXPECT_TRUE(bytes.contains(R"(30\/60 days)"));
    // Only the described template writes a "description" member; the nullopt one omits it.
    EXPECT_EQ(bytes.count("description"), 1);
    EXPECT_EQ(RecordJson::decodeTemplates(bytes), (QList<RequirementTemplate>{plain, described}));
}

// One bad member anywhere makes the whole list unreadable.
TEST(RecordJson, strictDecodingRejectsTheWholeFile)
{
    const QJsonObject good = RecordJson::toJson(completedLease());
    // The first record is left untouched and only the second is changed. Rejection therefore shows
    // that one bad record sinks the whole list.
    const auto mutated = [&](const std::function<void(QJsonObject &)> &change) {
        QJsonObject record = good;
        change(record);
        return QJsonDocument(QJsonArray{RecordJson::toJson(completedLease()), record}).toJson();
    };
    // QJsonObject values are copies, so each nested level is copied out, changed and written back.
    const auto editResult = [](QJsonObject &record, const std::function<void(QJsonObject &)> &change) {
        QJsonObject result = record[u"reviewResult"_s].toObject();
        change(result);
        record[u"reviewResult"_s] = result;
    };
    // The lambda descends to reviewResult → conversations → sessions[0] → messages[0], then writes
    // every level back in reverse order.
    const auto editFirstMessage = [&](QJsonObject &record, const std::function<void(QJsonObject &)> &change) {
        editResult(record, [&](QJsonObject &result) {
            QJsonObject conversations = result[u"conversations"_s].toObject();
            QJsonArray sessions = conversations[u"sessions"_s].toArray();
            QJsonObject session = sessions[0].toObject();
            QJsonArray messages = session[u"messages"_s].toArray();
            QJsonObject m = messages[0].toObject();
            change(m);
            messages[0] = m;
            session[u"messages"_s] = messages;
            sessions[0] = session;
            conversations[u"sessions"_s] = sessions;
            result[u"conversations"_s] = conversations;
        });
    };

    const std::vector<std::pair<const char *, std::function<void(QJsonObject &)>>> cases = {
        {"missing title", [](QJsonObject &r) { r.remove(u"title"_s); }},
        {"null title", [](QJsonObject &r) { r[u"title"_s] = QJsonValue::Null; }},
        {"unknown status", [](QJsonObject &r) { r[u"status"_s] = u"Draft"_s; }},
        {"malformed uuid", [](QJsonObject &r) { r[u"id"_s] = u"{0F8FAD5B-D9CB-469F-A165-70867728950E}"_s; }},
        {"time stamp as string", [](QJsonObject &r) { r[u"createdAt"_s] = u"1"_s; }},
        {"lower-case kind",
         [&](QJsonObject &r) { editResult(r, [](QJsonObject &x) { x[u"documentKind"_s] = u"txt"_s; }); }},
        {"fractional count",
         [&](QJsonObject &r) { editResult(r, [](QJsonObject &x) { x[u"characterCount"_s] = 1.5; }); }},
        {"no conversations",
         [&](QJsonObject &r) { editResult(r, [](QJsonObject &x) { x.remove(u"conversations"_s); }); }},
        {"output missing",
         [&](QJsonObject &r) {
             editResult(r, [](QJsonObject &x) {
                 QJsonObject outputs = x[u"outputs"_s].toObject();
                 outputs.remove(u"auditSummary"_s);
                 x[u"outputs"_s] = outputs;
             });
         }},
        {"message without thinkingContent",
         [&](QJsonObject &r) { editFirstMessage(r, [](QJsonObject &m) { m.remove(u"thinkingContent"_s); }); }},
        {"reviewResult of wrong type", [](QJsonObject &r) { r[u"reviewResult"_s] = u"x"_s; }},
        {"contractText of wrong type", [](QJsonObject &r) { r[u"contractText"_s] = 3; }},
        {"unknown amendment state",
         [&](QJsonObject &r) {
             editResult(r, [](QJsonObject &x) {
                 x[u"amendments"_s] = QJsonArray{QJsonObject{{u"audit"_s, u"legal"_s},
                                                             {u"findingNumber"_s, 1},
                                                             {u"original"_s, u"a"_s},
                                                             {u"replacement"_s, u"b"_s},
                                                             {u"start"_s, 0},
                                                             {u"state"_s, u"Accepted"_s}}};
             });
         }},
        {"recognised as a string",
         [&](QJsonObject &r) { editResult(r, [](QJsonObject &x) { x[u"textRecognised"_s] = u"true"_s; }); }},
        {"source file without its size",
         [&](QJsonObject &r) {
             editResult(r, [](QJsonObject &x) {
                 x[u"sourceFile"_s] = QJsonObject{{u"path"_s, u"/a.docx"_s}, {u"modified"_s, 1.5}};
             });
         }},
    };
    // Each case builds its own file, and every one must decode to nothing.
    for (const auto &[name, change] : cases)
        EXPECT_FALSE(RecordJson::decodeHistory(mutated(change)).has_value()) << name;

    EXPECT_FALSE(RecordJson::decodeHistory("{}").has_value());
    EXPECT_FALSE(RecordJson::decodeHistory("[").has_value());
    // A template without its "name" member makes the whole template list unreadable.
    EXPECT_FALSE(
        RecordJson::decodeTemplates(R"([{"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","content":"c"}])").has_value());
}

TEST(Records, applyReviewResultTakesTheDisplayTitleUnlessEmpty)
{
    ReviewResult result;
    result.documentName = u"contract.docx"_s;
    HistoryRecord record{QUuid::createUuid(), u"新的审阅"_s, HistoryRecord::Status::draft, {}, {},
                         Timestamp{5},        Timestamp{5}};
    const HistoryRecord before = record;

    // An empty display title falls back to the document name. The record becomes completed, keeps
    // its id and createdAt, and gets a later updatedAt.
    record.applyReviewResult(result, u"text"_s, u""_s);
    EXPECT_EQ(record.title, u"contract.docx"_s);
    EXPECT_EQ(record.status, HistoryRecord::Status::completed);
    EXPECT_EQ(record.id, before.id);
    EXPECT_EQ(record.createdAt, before.createdAt);
    EXPECT_GT(record.updatedAt, before.updatedAt);

    record.applyReviewResult(result, u"text"_s, u"Lease"_s);
    EXPECT_EQ(record.title, u"Lease"_s);
}

TEST(Records, equalityReachesIntoConversations)
{
    const HistoryRecord a = completedLease();
    HistoryRecord b = a;
    EXPECT_EQ(a, b);
    // Changing only the thinking text of one deep message makes the records unequal.
    b.reviewResult->conversations.sessions[0].messages[1].thinkingContent += u"."_s;
    EXPECT_NE(a, b);
    EXPECT_EQ(a.reviewResult->conversations.getSession(a.reviewResult->conversations.sessions[0].id)->title,
              u"对话1"_s);
    // getSession finds sessions by id, and an unknown id gives an empty optional.
    EXPECT_FALSE(a.reviewResult->conversations.getSession(QUuid::createUuid()).has_value());
}

TEST(Records, timestampZeroIsTheReferenceDate)
{
    EXPECT_EQ(Timestamp{0}.toDateTime(), QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC));
    // Timestamp counts seconds from 2001-01-01 UTC: −86400 is one day earlier, 2000-12-31.
    EXPECT_EQ(Timestamp{-86400}.toDateTime().date(), QDate(2000, 12, 31));
    EXPECT_EQ(DocumentKinds::fromRawValue(u"TXT"_s), DocumentKind::plainText);
    // Raw kind values match case-sensitively, so "txt" gives nullopt.
    EXPECT_EQ(DocumentKinds::fromRawValue(u"txt"_s), std::nullopt);
}
