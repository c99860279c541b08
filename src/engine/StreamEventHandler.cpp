#include "engine/StreamEventHandler.h"

#include "core/GraphemeCounter.h"
#include "engine/ServiceErrorMapper.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

const QString prefix = u"DEBUG ReviewService: "_s;

// A value as it appears in the delta diagnostics: strings as they are, anything else as compact
// JSON.
QString plainRendering(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(wrapped.mid(1, wrapped.size() - 2));
}

QString keyList(const QStringList &sortedKeys)
{
    QStringList quoted;
    quoted.reserve(sortedKeys.size());
    for (const QString &key : sortedKeys)
        quoted.append(u'"' + key + u'"');
    return u'[' + quoted.join(u", "_s) + u']';
}

// The first of the answer keys holding a non-empty string.
QString answerPiece(const QJsonObject &delta)
{
    for (const QString &key : {u"content"_s, u"message"_s, u"text"_s}) {
        const QJsonValue value = delta.value(key);
        if (value.isString() && !value.toString().isEmpty())
            return value.toString();
    }
    return {};
}

} // namespace

StreamEventHandler::StreamEventHandler(PieceCallback onThinking, PieceCallback onResponse, DiagnosticSink diagnostics)
    : m_onThinking(std::move(onThinking))
    , m_onResponse(std::move(onResponse))
    , m_diagnostics(std::move(diagnostics))
{}

void StreamEventHandler::log(const QString &text) const
{
    if (m_diagnostics)
        m_diagnostics(prefix + text);
}

void StreamEventHandler::start()
{
    log(u"开始处理流式响应"_s);
}

void StreamEventHandler::flushThinking(const QString &diagnosticLine)
{
    log(diagnosticLine);
    m_thinkingCount.clear();
    const QString piece = std::exchange(m_thinkingBuffer, {});
    if (m_onThinking)
        m_onThinking(piece);
}

namespace {

bool isAsciiSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The line trimmed of white space and line breaks at both ends, as UTF-8. ASCII white space is
// trimmed on the bytes; a line that begins or ends with a non-ASCII byte (which may be Unicode
// white space) or that is not valid UTF-8 (decoding replaces the broken sequences) takes the way
// through QString.
QByteArrayView trimmedLine(QByteArrayView rawLine, QByteArray &storage)
{
    qsizetype begin = 0;
    qsizetype end = rawLine.size();
    while (begin < end && isAsciiSpace(rawLine[begin]))
        ++begin;
    while (end > begin && isAsciiSpace(rawLine[end - 1]))
        --end;
    if (begin < end && (uchar(rawLine[begin]) >= 0x80 || uchar(rawLine[end - 1]) >= 0x80 || !rawLine.isValidUtf8())) {
        storage = QString::fromUtf8(rawLine).trimmed().toUtf8();
        return storage;
    }
    return rawLine.sliced(begin, end - begin);
}

} // namespace

StreamEventHandler::LineResult StreamEventHandler::handleLine(QByteArrayView rawLine)
{
    QByteArray storage;
    const QByteArrayView line = trimmedLine(rawLine, storage);
    // The space after "data:" is optional in server-sent events, and several server frameworks
    // leave it out; exactly one is part of the field syntax, anything after it is the payload.
    if (!line.startsWith("data:"))
        return LineResult::proceed;

    ++m_totalDataLines;
    QByteArrayView event = line.sliced(5);
    if (event.startsWith(' '))
        event = event.sliced(1);
    if (event == "[DONE]") {
        log(u"收到 [DONE] 标记，totalDataLines: "_s + QString::number(m_totalDataLines));
        return LineResult::done;
    }

    QJsonParseError parseError;
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray::fromRawData(event.data(), event.size()), &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return LineResult::proceed;
    const QJsonObject eventObject = document.object();
    if (const QJsonValue error = eventObject.value(u"error"_s); !error.isUndefined() && !error.isNull()) {
        log(u"收到错误事件，totalDataLines: "_s + QString::number(m_totalDataLines));
        throw ServiceErrorMapper::streamedError(error);
    }
    const QJsonValue choicesValue = eventObject.value(u"choices"_s);
    if (!choicesValue.isArray())
        return LineResult::proceed;
    const QJsonArray choices = choicesValue.toArray();
    if (choices.isEmpty())
        return LineResult::proceed;
    for (const QJsonValue &choice : choices) {
        if (!choice.isObject())
            return LineResult::proceed;
    }
    const QJsonValue deltaValue = choices.first().toObject().value(u"delta"_s);
    if (!deltaValue.isObject())
        return LineResult::proceed;
    const QJsonObject delta = deltaValue.toObject();

    if (m_totalDataLines <= 5) {
        QStringList keys = delta.keys();
        keys.sort();
        log(u"Line "_s + QString::number(m_totalDataLines) + u" - delta keys: "_s + keyList(keys));
        for (const QString &key : keys)
            log(u"delta["_s + key + u"] = "_s + plainRendering(delta.value(key)));
    }

    const QJsonValue reasoning = delta.value(u"reasoning_content"_s);
    if (reasoning.isString() && !reasoning.toString().isEmpty()) {
        const QString piece = reasoning.toString();
        m_thinkingBuffer += piece;
        m_thinkingCount.append(piece);
        ++m_thinkingChunks;
        const qint64 length = m_thinkingCount.count();
        if (length >= thinkingFlushCharacters)
            flushThinking(u"调用 onThinking，长度: "_s + QString::number(length));
    }

    const QString piece = answerPiece(delta);
    if (!piece.isEmpty()) {
        if (!m_thinkingBuffer.isEmpty())
            flushThinking(u"调用 onThinking（剩余），长度: "_s + QString::number(m_thinkingCount.count()));
        log(u"调用 onResponse，长度: "_s + QString::number(GraphemeCounter::count(piece)));
        if (m_onResponse)
            m_onResponse(piece);
        ++m_responseChunks;
    }
    return LineResult::proceed;
}

void StreamEventHandler::finish()
{
    log(u"流式响应处理完成，totalDataLines: "_s + QString::number(m_totalDataLines) + u", thinkingChunks: "_s +
        QString::number(m_thinkingChunks) + u", responseChunks: "_s + QString::number(m_responseChunks));
    if (!m_thinkingBuffer.isEmpty())
        flushThinking(u"调用 onThinking（最后）"_s);
}
