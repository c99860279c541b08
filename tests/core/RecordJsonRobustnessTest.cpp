#include "core/RecordJson.h"
#include "support/SampleRecords.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Seeded mutations of real file contents: whatever the bytes, decoding either gives records that
// survive a round trip or gives nothing. Runs under the sanitizers too, so memory faults surface.
namespace {

QByteArray sampleHistory()
{
    return RecordJson::encodeHistory({completedRecord(u"合同.pdf"_s, 2), draftRecord(u"新的审阅"_s, 2)});
}

QByteArray mutate(QByteArray bytes, QRandomGenerator &random)
{
    static const QByteArray interesting[] = {"null", "\"\"",        "[]", "{}", "-1e309",
                                             "1.5",  "\"\\u0000\"", "\\", "\"", "{"};
    const int edits = 1 + random.bounded(4);
    for (int i = 0; i < edits && !bytes.isEmpty(); ++i) {
        const int at = random.bounded(static_cast<int>(bytes.size()));
        switch (random.bounded(5)) {
        case 0:
            bytes[at] = static_cast<char>(random.bounded(256));
            break;
        case 1:
            bytes.remove(at, 1 + random.bounded(16));
            break;
        case 2:
            bytes.insert(at, interesting[random.bounded(static_cast<int>(std::size(interesting)))]);
            break;
        case 3:
            bytes.truncate(at);
            break;
        default:
            bytes.insert(at, bytes.mid(random.bounded(static_cast<int>(bytes.size())), 32));
            break;
        }
    }
    return bytes;
}

} // namespace

TEST(RecordJsonRobustness, mutatedFilesDecodeToValidRecordsOrNothing)
{
    const QByteArray history = sampleHistory();
    const QByteArray templates = RecordJson::encodeTemplates(
        {{QUuid::createUuid(), u"n/a"_s, u"内容"_s, u"d"_s}, {QUuid::createUuid(), u"x"_s, u"y"_s, std::nullopt}});
    QRandomGenerator random(20261216);
    int decoded = 0;
    for (int i = 0; i < 3000; ++i) {
        if (const auto records = RecordJson::decodeHistory(mutate(history, random))) {
            ++decoded;
            EXPECT_EQ(RecordJson::decodeHistory(RecordJson::encodeHistory(*records)), records);
        }
        if (const auto list = RecordJson::decodeTemplates(mutate(templates, random))) {
            EXPECT_EQ(RecordJson::decodeTemplates(RecordJson::encodeTemplates(*list)), list);
        }
    }
    // Some mutations (inside string values) keep the file valid; the loop must have seen both kinds.
    EXPECT_GT(decoded, 0);
}
