/*
 * Tests the two parts that read streamed answers: SseLineReader cuts byte chunks into lines, and
 * StreamEventHandler reads each line as a server-sent event, handing reasoning and answer text to
 * separate callbacks and diagnostic lines to a third. Each line-reader case is replayed as one
 * chunk, at every single cut and byte by byte, so chunk boundaries must never change the lines.
 * Event-handler cases go through Recorder, which keeps callbacks and diagnostics in one list and
 * mimics the client: lines until handleLine reports done, then finish. Reasoning is held back
 * until more than 20 characters gather, answer text arrives or the stream ends.
 */
#include "engine/SseLineReader.h"
#include "engine/StreamEventHandler.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// ---- Line reader -------------------------------------------------------------------------------

struct LineCase {
    const char *name;
    QByteArray stream;
    QList<QByteArray> lines; // including the unterminated remainder, if any
};

// cuts must be ascending offsets into stream; each chunk spans from the previous cut to the next
// one, and the last chunk runs to the end.
QList<QByteArray> readAll(const QByteArray &stream, const QList<qsizetype> &cuts)
{
    // A 1024-byte line limit is far above every case, so feed must always return true here.
    SseLineReader reader(1024);
    QList<QByteArray> lines;
    auto feed = [&](QByteArrayView chunk) {
        // Each chunk lives only during its own call, as a network read does.
        const QByteArray copy = chunk.toByteArray();
        QList<QByteArrayView> views;
        EXPECT_TRUE(reader.feed(copy, views));
        for (QByteArrayView view : views)
            lines.append(view.toByteArray());
    };
    qsizetype from = 0;
    for (qsizetype cut : cuts) {
        feed(QByteArrayView(stream).sliced(from, cut - from));
        from = cut;
    }
    feed(QByteArrayView(stream).sliced(from));
    // Bytes after the last line break come out only here, as the final line.
    const QByteArray rest = reader.takeRemainder();
    if (!rest.isEmpty())
        lines.append(rest);
    return lines;
}

class LineReaderCases : public ::testing::TestWithParam<LineCase>
{
};

TEST_P(LineReaderCases, sameLinesWhereverTheChunksEnd)
{
    const LineCase &c = GetParam();
    EXPECT_EQ(readAll(c.stream, {}), c.lines) << "one chunk";
    // Every single cut, then every byte on its own.
    for (qsizetype cut = 0; cut <= c.stream.size(); ++cut)
        EXPECT_EQ(readAll(c.stream, {cut}), c.lines) << "cut at " << cut;
    // Cuts 1 to size−1 give size one-byte chunks.
    QList<qsizetype> everyByte;
    for (qsizetype i = 1; i < c.stream.size(); ++i)
        everyByte.append(i);
    EXPECT_EQ(readAll(c.stream, everyByte), c.lines) << "byte by byte";
}

INSTANTIATE_TEST_SUITE_P(
    SseLineReader, LineReaderCases,
    ::testing::Values(LineCase{"lf", "data: a\ndata: b\n", {"data: a", "data: b"}},
                      LineCase{"crlf", "data: a\r\ndata: b\r\n", {"data: a", "data: b"}},
                      LineCase{"loneCr", "data: a\rdata: b\r", {"data: a", "data: b"}},
                      LineCase{"mixedAndBlank", "a\r\n\r\nb\n\nc\r\rd", {"a", "", "b", "", "c", "", "d"}},
                      LineCase{"noFinalBreak", "data: a\ndata: {\"x\":1}", {"data: a", "data: {\"x\":1}"}},
                      LineCase{"utf8", "data: 合同\r\ndata: é\n", {"data: 合同", "data: é"}},
                      LineCase{"empty", "", {}}),
    [](const ::testing::TestParamInfo<LineCase> &info) { return std::string(info.param.name); });

TEST(SseLineReader, lineLongerThanTheLimitStopsTheReader)
{
    SseLineReader reader(8);
    QList<QByteArrayView> lines;
    // "12345678" is exactly the 8-byte limit and is read; "1234" waits as a partial line.
    EXPECT_TRUE(reader.feed("12345678\n1234", lines));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines.first(), "12345678");
    // The partial line would reach 9 bytes with no break, so the reader stops; after that it stays
    // stopped, and even a bare "\n" returns false with no line added.
    EXPECT_FALSE(reader.feed("56789", lines)); // 9 bytes and no end in sight
    EXPECT_FALSE(reader.feed("\n", lines));
    EXPECT_EQ(lines.size(), 1);
}

// ---- Event handler -----------------------------------------------------------------------------

// Records callbacks and diagnostics in one list, so their interleaving is checked too.
struct Recorder {
    // The callbacks capture this, so a Recorder must not be copied or moved once built.
    QStringList events;
    StreamEventHandler handler{[this](const QString &piece) { events.append(u"thinking:"_s + piece); },
                               [this](const QString &piece) { events.append(u"response:"_s + piece); },
                               [this](const QString &line) { events.append(line); }};

    // Feeds lines until [DONE], then ends the stream like the client does.
    void feed(const QList<QByteArray> &lines)
    {
        for (const QByteArray &line : lines) {
            if (handler.handleLine(line) == StreamEventHandler::LineResult::done)
                break;
        }
        handler.finish();
    }

    // Diagnostic lines all start with "DEBUG"; dropping them leaves only the callback events.
    QStringList callbacks() const
    {
        QStringList result;
        for (const QString &event : events) {
            if (!event.startsWith(u"DEBUG"_s))
                result.append(event);
        }
        return result;
    }
};

// The text goes into the JSON unescaped, so it must not hold quotes or backslashes; answer below
// has the same rule.
QByteArray reasoning(const QString &text)
{
    return "data: {\"choices\":[{\"delta\":{\"reasoning_content\":\"" + text.toUtf8() + "\"}}]}";
}

QByteArray answer(const QString &text)
{
    return "data: {\"choices\":[{\"delta\":{\"content\":\"" + text.toUtf8() + "\"}}]}";
}

struct EventCase {
    const char *name;
    QList<QByteArray> lines;
    QStringList callbacks;
    // Counts every data line that was read, [DONE] and broken events included, but no comments or
    // other fields.
    int totalDataLines;
};

class EventHandlerCases : public ::testing::TestWithParam<EventCase>
{
};

TEST_P(EventHandlerCases, handsOnPiecesInStreamOrder)
{
    const EventCase &c = GetParam();
    Recorder recorder;
    recorder.feed(c.lines);
    EXPECT_EQ(recorder.callbacks(), c.callbacks);
    EXPECT_EQ(recorder.handler.totalDataLines(), c.totalDataLines);
}

INSTANTIATE_TEST_SUITE_P(
    StreamEventHandler, EventHandlerCases,
    ::testing::Values(
        EventCase{"reasoningEightEightEightThenAnswer",
                  {reasoning(u"12345678"_s), reasoning(u"abcdefgh"_s), reasoning(u"ABCDEFGH"_s), answer(u"Hi"_s),
                   "data: [DONE]"},
                  {u"thinking:12345678abcdefghABCDEFGH"_s, u"response:Hi"_s},
                  5},
        EventCase{"shortReasoningFlushedBeforeAnswer",
                  {reasoning(u"0123456789"_s), answer(u"A"_s), answer(u"B"_s)},
                  {u"thinking:0123456789"_s, u"response:A"_s, u"response:B"_s},
                  3},
        EventCase{"shortReasoningFlushedAtTheEnd",
                  {reasoning(u"0123456789"_s), "data: [DONE]"},
                  {u"thinking:0123456789"_s},
                  2},
        EventCase{"nullContentFallsBackToText",
                  {"data: {\"choices\":[{\"delta\":{\"content\":null,\"text\":\"from text\"}}]}"},
                  {u"response:from text"_s},
                  1},
        EventCase{"emptyContentFallsBackToMessage",
                  {"data: {\"choices\":[{\"delta\":{\"content\":\"\",\"message\":\"m\",\"text\":\"t\"}}]}"},
                  {u"response:m"_s},
                  1},
        EventCase{"reasoningAndContentInOneDelta",
                  {"data: {\"choices\":[{\"delta\":{\"reasoning_content\":\"why\",\"content\":\"what\"}}]}"},
                  {u"thinking:why"_s, u"response:what"_s},
                  1},
        EventCase{
            "nonEventLinesNotCounted",
            {": keep-alive comment", "", "   ", "event: message", "id: 7", "retry: 10", "datum: x", answer(u"yes"_s)},
            {u"response:yes"_s},
            1},
        // The space after the colon is optional: the same stream without it reads the same text.
        EventCase{"dataWithoutSpace",
                  {"data:{\"choices\":[{\"delta\":{\"reasoning_content\":\"0123456789\"}}]}",
                   "data:{\"choices\":[{\"delta\":{\"content\":\"no space\"}}]}", "data:[DONE]", answer(u"late"_s)},
                  {u"thinking:0123456789"_s, u"response:no space"_s},
                  3},
        EventCase{"brokenEventsSkippedButCounted",
                  {"data: {not json", "data: [1,2]", "data: {\"choices\":{}}", "data: {\"choices\":[]}",
                   "data: {\"choices\":[{}]}", "data: {\"choices\":[{\"delta\":\"x\"}]}", "data: {\"choices\":[1]}",
                   "data: {\"choices\":[{\"delta\":{\"content\":7,\"reasoning_content\":null}}]}", answer(u"ok"_s)},
                  {u"response:ok"_s},
                  9},
        EventCase{"nothingAfterDone", {answer(u"a"_s), "data: [DONE]", answer(u"b"_s)}, {u"response:a"_s}, 2},
        EventCase{
            "surroundingWhiteSpaceTrimmed", {"  " + answer(u"x"_s) + " \t", "\tdata: [DONE]  "}, {u"response:x"_s}, 2},
        EventCase{"brokenUtf8Replaced",
                  {"data: {\"choices\":[{\"delta\":{\"content\":\"a\xff b\"}}]}",
                   "\xe3\x80\x80" + answer(u"c"_s) + "\xe3\x80\x80"},
                  {u"response:a\uFFFD b"_s, u"response:c"_s},
                  2},
        // Twenty "é" written as e + combining accent are 40 code units but 20 characters: held.
        EventCase{"reasoningCountsUserPerceivedCharacters",
                  {reasoning(QString(u"e\u0301"_s).repeated(20)), reasoning(u"👩‍👩‍👧"_s), answer(u"z"_s)},
                  {u"thinking:"_s + QString(u"e\u0301"_s).repeated(20) + u"👩‍👩‍👧"_s, u"response:z"_s},
                  3}),
    [](const ::testing::TestParamInfo<EventCase> &info) { return std::string(info.param.name); });

TEST(StreamEventHandler, reasoningOfTwentyCharactersWaitsAndTwentyOneGoesOut)
{
    Recorder recorder;
    // Exactly 20 characters are held: no callback yet.
    recorder.handler.handleLine(reasoning(u"12345678901234567890"_s));
    EXPECT_TRUE(recorder.callbacks().isEmpty());
    recorder.handler.handleLine(reasoning(u"x"_s));
    EXPECT_EQ(recorder.callbacks(), QStringList{u"thinking:12345678901234567890x"_s});
}

TEST(StreamEventHandler, writesTheDiagnosticLinesExactly)
{
    Recorder recorder;
    // start writes the opening diagnostic line.
    recorder.handler.start();
    recorder.feed({
        "data: {\"choices\":[{\"delta\":{\"role\":\"assistant\",\"reasoning_content\":\"想一想\",\"n\":null}}]}",
        "data: "
        "{\"choices\":[{\"delta\":{\"reasoning_content\":\"aaaaaaaaaaaaaaaaaaaaa\",\"x\":{\"k\":[1,2.5,true]}}}]}",
        "data: {\"choices\":[{\"delta\":{\"content\":\"答\"}}]}",
        reasoning(u"r"_s),
        "data: {bad",
        answer(u"six"_s),
        "data: [DONE]",
    });
    const QStringList expected = {
        u"DEBUG ReviewService: 开始处理流式响应"_s,
        u"DEBUG ReviewService: Line 1 - delta keys: [\"n\", \"reasoning_content\", \"role\"]"_s,
        u"DEBUG ReviewService: delta[n] = null"_s,
        u"DEBUG ReviewService: delta[reasoning_content] = 想一想"_s,
        u"DEBUG ReviewService: delta[role] = assistant"_s,
        u"DEBUG ReviewService: Line 2 - delta keys: [\"reasoning_content\", \"x\"]"_s,
        u"DEBUG ReviewService: delta[reasoning_content] = aaaaaaaaaaaaaaaaaaaaa"_s,
        u"DEBUG ReviewService: delta[x] = {\"k\":[1,2.5,true]}"_s,
        u"DEBUG ReviewService: 调用 onThinking，长度: 24"_s,
        u"thinking:想一想aaaaaaaaaaaaaaaaaaaaa"_s,
        u"DEBUG ReviewService: Line 3 - delta keys: [\"content\"]"_s,
        u"DEBUG ReviewService: delta[content] = 答"_s,
        u"DEBUG ReviewService: 调用 onResponse，长度: 1"_s,
        u"response:答"_s,
        u"DEBUG ReviewService: Line 4 - delta keys: [\"reasoning_content\"]"_s,
        u"DEBUG ReviewService: delta[reasoning_content] = r"_s,
        // line 5 is not JSON; line 6 is past the first five, so its delta is not described
        u"DEBUG ReviewService: 调用 onThinking（剩余），长度: 1"_s,
        u"thinking:r"_s,
        u"DEBUG ReviewService: 调用 onResponse，长度: 3"_s,
        u"response:six"_s,
        u"DEBUG ReviewService: 收到 [DONE] 标记，totalDataLines: 7"_s,
        u"DEBUG ReviewService: 流式响应处理完成，totalDataLines: 7, thinkingChunks: 3, responseChunks: 2"_s,
    };
    EXPECT_EQ(recorder.events, expected);
}

TEST(StreamEventHandler, remainingReasoningGoesOutAfterTheSummaryLine)
{
    Recorder recorder;
    // Ten characters never pass the threshold, so they are flushed only by finish, after the
    // summary line, with their own label.
    recorder.feed({reasoning(u"0123456789"_s), "data: [DONE]"});
    const QStringList tail = recorder.events.mid(recorder.events.size() - 4);
    EXPECT_EQ(tail,
              (QStringList{
                  u"DEBUG ReviewService: 收到 [DONE] 标记，totalDataLines: 2"_s,
                  u"DEBUG ReviewService: 流式响应处理完成，totalDataLines: 2, thinkingChunks: 1, responseChunks: 0"_s,
                  u"DEBUG ReviewService: 调用 onThinking（最后）"_s,
                  u"thinking:0123456789"_s,
              }));
}

} // namespace
