#include "core/RecordJson.h"

#include <QLocale>
#include <QStringEncoder>
#include <QStringView>
#include <cmath>
#include <cstring>

// history.json is the one file that grows large (hundreds of reviews, tens of megabytes), so it
// is written and read here directly, without building a QJsonDocument: that would hold the
// history twice more in memory and take several times as long.

namespace RecordJson {

namespace {

// Writes history.json straight from the records, byte for byte what QJsonDocument's indented
// writer makes of toJson() (members in sorted order, 4-space indentation, "/" unescaped), at a
// fraction of its time and memory: a history of hundreds of reviews is tens of megabytes, and
// building QJsonObjects first doubles both.
class HistoryWriter
{
public:
    explicit HistoryWriter(qsizetype expectedSize) { m_out.reserve(expectedSize); }
    // Hands the text to `sink` in pieces of about a megabyte instead of keeping it whole.
    explicit HistoryWriter(const std::function<bool(QByteArrayView)> &sink)
        : m_sink(&sink)
    {
        m_out.reserve(pieceSize + pieceSize / 4);
    }

    QByteArray take() { return std::move(m_out); }

    // False when the sink refused a piece; nothing more is written then.
    bool records(const QList<HistoryRecord> &records)
    {
        array(records, [this](const HistoryRecord &r) {
            if (!m_sinkAccepts)
                return; // the write already failed: encoding the rest would be wasted work
            record(r);
            if (m_sink && m_out.size() >= pieceSize)
                flush();
        });
        m_out += '\n';
        if (m_sink)
            flush();
        return m_sinkAccepts;
    }

private:
    static constexpr qsizetype pieceSize = 1 << 20;

    void flush()
    {
        if (m_sinkAccepts && !m_out.isEmpty())
            m_sinkAccepts = (*m_sink)(m_out);
        m_out.resize(0); // keeps the capacity for the next piece
    }

    void record(const HistoryRecord &r)
    {
        beginObject();
        if (r.contractText)
            member("contractText", [&] { string(*r.contractText); });
        member("createdAt", [&] { number(r.createdAt.secondsSinceReferenceDate); });
        member("id", [&] { string(uuidString(r.id)); });
        if (r.reviewResult)
            member("reviewResult", [&] { result(*r.reviewResult); });
        member("status", [&] { string(HistoryRecord::statusRawValue(r.status)); });
        member("title", [&] { string(r.title); });
        member("updatedAt", [&] { number(r.updatedAt.secondsSinceReferenceDate); });
        endObject();
    }

    void result(const ReviewResult &r)
    {
        beginObject();
        member("characterCount", [&] { integer(r.characterCount); });
        member("conversations", [&] {
            beginObject();
            member("sessions",
                   [&] { array(r.conversations.sessions, [this](const ConversationSession &s) { session(s); }); });
            endObject();
        });
        member("documentKind", [&] { string(DocumentKinds::rawValue(r.documentKind)); });
        member("documentName", [&] { string(r.documentName); });
        member("estimatedTokenCount", [&] { integer(r.estimatedTokenCount); });
        member("id", [&] { string(uuidString(r.id)); });
        member("outputs", [&] {
            const ReviewOutputs &o = r.outputs;
            beginObject();
            member("auditSummary", [&] { string(o.auditSummary); });
            member("businessAudit", [&] { string(o.businessAudit); });
            member("contractOverview", [&] { string(o.contractOverview); });
            member("detailedFindings", [&] { string(o.detailedFindings); });
            member("foundationAudit", [&] { string(o.foundationAudit); });
            member("legalAudit", [&] { string(o.legalAudit); });
            member("mermaidFlowchart", [&] { string(o.mermaidFlowchart); });
            endObject();
        });
        member("reviewedAt", [&] { number(r.reviewedAt.secondsSinceReferenceDate); });
        endObject();
    }

    void session(const ConversationSession &s)
    {
        beginObject();
        member("createdAt", [&] { number(s.createdAt.secondsSinceReferenceDate); });
        member("id", [&] { string(uuidString(s.id)); });
        member("messages", [&] { array(s.messages, [this](const ConversationMessage &m) { message(m); }); });
        member("title", [&] { string(s.title); });
        member("updatedAt", [&] { number(s.updatedAt.secondsSinceReferenceDate); });
        endObject();
    }

    void message(const ConversationMessage &m)
    {
        beginObject();
        member("content", [&] { string(m.content); });
        member("id", [&] { string(uuidString(m.id)); });
        member("role", [&] { string(m.role); });
        member("thinkingContent", [&] { string(m.thinkingContent); });
        member("timestamp", [&] { number(m.timestamp.secondsSinceReferenceDate); });
        endObject();
    }

    template <typename T, typename WriteElement> void array(const QList<T> &elements, WriteElement writeElement)
    {
        m_out += "[\n";
        ++m_level;
        for (qsizetype i = 0; i < elements.size(); ++i) {
            indent();
            writeElement(elements[i]);
            m_out += i + 1 < elements.size() ? ",\n" : "\n";
        }
        --m_level;
        indent();
        m_out += ']';
    }

    void beginObject()
    {
        m_out += "{\n";
        ++m_level;
        m_firstMember = true;
    }

    void endObject()
    {
        m_out += '\n';
        --m_level;
        indent();
        m_out += '}';
        m_firstMember = false;
    }

    template <typename WriteValue> void member(const char *name, WriteValue writeValue)
    {
        if (!m_firstMember)
            m_out += ",\n";
        indent();
        m_out += '"';
        m_out += name;
        m_out += "\": ";
        writeValue();
        m_firstMember = false;
    }

    void indent() { m_out.append(4 * m_level, ' '); }

    void integer(qint64 value) { m_out += QByteArray::number(value); }

    void number(double value)
    {
        if (std::isfinite(value))
            m_out += QByteArray::number(value, 'g', QLocale::FloatingPointShortest);
        else
            m_out += "null";
    }

    // UTF-8 with the escapes of Qt's writer: quote, backslash, control characters (short forms
    // where JSON has them, else a backslash-u escape) and, also escaped that way, a UTF-16
    // surrogate without its partner.
    void string(const QString &text)
    {
        m_out += '"';
        const auto *const begin = reinterpret_cast<const char16_t *>(text.constData());
        const char16_t *const end = begin + text.size();
        const char16_t *plain = begin; // start of the run that needs no escaping
        for (const char16_t *p = begin; p != end; ++p) {
            const char16_t c = *p;
            if (c >= 0x20 && c != u'"' && c != u'\\' && !QChar::isSurrogate(c))
                continue;
            if (QChar::isHighSurrogate(c) && p + 1 != end && QChar::isLowSurrogate(p[1])) {
                ++p;
                continue;
            }
            appendUtf8(plain, p);
            escape(c);
            plain = p + 1;
        }
        appendUtf8(plain, end);
        m_out += '"';
    }

    // Encodes straight into the output, without a temporary QByteArray per text.
    void appendUtf8(const char16_t *from, const char16_t *to)
    {
        if (from == to)
            return;
        const QStringView text(from, to);
        const qsizetype size = m_out.size();
        m_out.resize(size + m_encoder.requiredSpace(text.size()));
        const char *const end = m_encoder.appendToBuffer(m_out.data() + size, text);
        m_out.resize(end - m_out.constData());
    }

    void escape(char16_t c)
    {
        static constexpr char hex[] = "0123456789abcdef";
        m_out += '\\';
        switch (c) {
        case u'"':
            m_out += '"';
            return;
        case u'\\':
            m_out += '\\';
            return;
        case u'\b':
            m_out += 'b';
            return;
        case u'\f':
            m_out += 'f';
            return;
        case u'\n':
            m_out += 'n';
            return;
        case u'\r':
            m_out += 'r';
            return;
        case u'\t':
            m_out += 't';
            return;
        default: {
            const char digits[] = {'u', hex[(c >> 12) & 0xf], hex[(c >> 8) & 0xf], hex[(c >> 4) & 0xf], hex[c & 0xf]};
            m_out.append(digits, sizeof digits);
        }
        }
    }

    QByteArray m_out;
    const std::function<bool(QByteArrayView)> *m_sink = nullptr;
    bool m_sinkAccepts = true;
    QStringEncoder m_encoder{QStringEncoder::Utf8, QStringConverter::Flag::Stateless};
    int m_level = 0;
    bool m_firstMember = false;
};

} // namespace

QByteArray encodeHistory(const QList<HistoryRecord> &records)
{
    // About the size of the texts in UTF-8 plus the structure: one allocation in the common case.
    qsizetype expected = 64;
    for (const HistoryRecord &r : records) {
        expected += 512 + r.title.size() * 3 + (r.contractText ? r.contractText->size() * 3 : 0);
        if (const std::optional<ReviewResult> &result = r.reviewResult) {
            const ReviewOutputs &o = result->outputs;
            expected += 1024 + 3 * (o.mermaidFlowchart.size() + o.contractOverview.size() + o.foundationAudit.size() +
                                    o.businessAudit.size() + o.legalAudit.size() + o.detailedFindings.size() +
                                    o.auditSummary.size());
            for (const ConversationSession &s : result->conversations.sessions)
                for (const ConversationMessage &m : s.messages)
                    expected += 384 + 3 * (m.content.size() + m.thinkingContent.size());
        }
    }
    HistoryWriter writer(expected);
    writer.records(records);
    return writer.take();
}

bool writeHistory(const QList<HistoryRecord> &records, const std::function<bool(QByteArrayView)> &write)
{
    return HistoryWriter(write).records(records);
}

namespace {

// Reads history.json straight into records, without a QJsonDocument in between, which for a
// history of hundreds of reviews saves much of the time and memory of a load. It takes the JSON
// that QJsonDocument::fromJson takes, leniencies included (a byte-order mark, "1." and ".5", raw
// control characters and unknown escapes inside strings, nesting up to 1024 levels, the last of
// repeated members wins), and applies the record rules of the fromJson functions above. One
// difference: an invalid array element ends the read at once, even where a later repetition of
// the member holding the array would have replaced it; either way such a file is unreadable
// unless it was crafted for exactly that.
class HistoryReader
{
public:
    explicit HistoryReader(const QByteArray &data)
        : m_p(data.constData())
        , m_end(data.constData() + data.size())
    {}

    std::optional<QList<HistoryRecord>> records()
    {
        if (m_end - m_p >= 3 && uchar(m_p[0]) == 0xEF && uchar(m_p[1]) == 0xBB && uchar(m_p[2]) == 0xBF)
            m_p += 3;
        skipSpace();
        QList<HistoryRecord> out;
        if (!array([&] {
                HistoryRecord record;
                if (!historyRecord(record))
                    return false;
                out.append(std::move(record));
                return true;
            }))
            return std::nullopt;
        skipSpace();
        if (m_p != m_end)
            return std::nullopt;
        return out;
    }

private:
    // Every parse function returns whether the value was valid for its field. A syntax error
    // also sets m_broken, which ends the whole read.

    bool historyRecord(HistoryRecord &r)
    {
        Required<QString> id, title, status;
        Required<double> createdAt, updatedAt;
        bool resultValid = true, textValid = true;
        const bool isObject = object([&](QByteArrayView key) {
            if (key == "id")
                return field(id, &HistoryReader::string);
            if (key == "title")
                return field(title, &HistoryReader::string);
            if (key == "status")
                return field(status, &HistoryReader::string);
            if (key == "createdAt")
                return field(createdAt, &HistoryReader::number);
            if (key == "updatedAt")
                return field(updatedAt, &HistoryReader::number);
            if (key == "contractText") {
                r.contractText.reset();
                if (nullLiteral())
                    return textValid = true;
                QString text;
                textValid = string(text);
                if (textValid)
                    r.contractText = std::move(text);
                return !m_broken;
            }
            if (key == "reviewResult") {
                r.reviewResult.reset();
                if (nullLiteral())
                    return resultValid = true;
                ReviewResult result;
                resultValid = reviewResult(result);
                if (resultValid)
                    r.reviewResult = std::move(result);
                return !m_broken;
            }
            return skipValue();
        });
        if (!isObject || !resultValid || !textValid || !id || !title || !status || !timestamp(createdAt) ||
            !timestamp(updatedAt))
            return false;
        const std::optional<QUuid> uuid = parseUuid(*id);
        const std::optional<HistoryRecord::Status> state = HistoryRecord::statusFromRawValue(*status);
        if (!uuid || !state)
            return false;
        r.id = *uuid;
        r.title = std::move(*title);
        r.status = *state;
        r.createdAt = {*createdAt};
        r.updatedAt = {*updatedAt};
        return true;
    }

    bool reviewResult(ReviewResult &r)
    {
        Required<QString> id, documentName, documentKind;
        Required<double> characterCount, estimatedTokenCount, reviewedAt;
        Required<ReviewOutputs> outputs;
        Required<ConversationCollection> conversations;
        const bool isObject = object([&](QByteArrayView key) {
            if (key == "id")
                return field(id, &HistoryReader::string);
            if (key == "documentName")
                return field(documentName, &HistoryReader::string);
            if (key == "documentKind")
                return field(documentKind, &HistoryReader::string);
            if (key == "characterCount")
                return field(characterCount, &HistoryReader::number);
            if (key == "estimatedTokenCount")
                return field(estimatedTokenCount, &HistoryReader::number);
            if (key == "reviewedAt")
                return field(reviewedAt, &HistoryReader::number);
            if (key == "outputs")
                return field(outputs, &HistoryReader::reviewOutputs);
            if (key == "conversations")
                return field(conversations, &HistoryReader::conversationCollection);
            return skipValue();
        });
        if (!isObject || !id || !documentName || !documentKind || !integer(characterCount) ||
            !integer(estimatedTokenCount) || !timestamp(reviewedAt) || !outputs || !conversations)
            return false;
        const std::optional<QUuid> uuid = parseUuid(*id);
        const std::optional<DocumentKind> kind = DocumentKinds::fromRawValue(*documentKind);
        if (!uuid || !kind)
            return false;
        r.id = *uuid;
        r.documentName = std::move(*documentName);
        r.documentKind = *kind;
        r.characterCount = static_cast<qint64>(*characterCount);
        r.estimatedTokenCount = static_cast<qint64>(*estimatedTokenCount);
        r.reviewedAt = {*reviewedAt};
        r.outputs = std::move(*outputs);
        r.conversations = std::move(*conversations);
        return true;
    }

    bool reviewOutputs(ReviewOutputs &o)
    {
        Required<QString> texts[7];
        static constexpr const char *names[7] = {"mermaidFlowchart", "contractOverview", "foundationAudit",
                                                 "businessAudit",    "legalAudit",       "detailedFindings",
                                                 "auditSummary"};
        const bool isObject = object([&](QByteArrayView key) {
            for (int i = 0; i < 7; ++i) {
                if (key == names[i])
                    return field(texts[i], &HistoryReader::string);
            }
            return skipValue();
        });
        for (const Required<QString> &text : texts) {
            if (!text)
                return false;
        }
        if (!isObject)
            return false;
        o = {std::move(*texts[0]), std::move(*texts[1]), std::move(*texts[2]), std::move(*texts[3]),
             std::move(*texts[4]), std::move(*texts[5]), std::move(*texts[6])};
        return true;
    }

    bool conversationCollection(ConversationCollection &c)
    {
        Required<QList<ConversationSession>> sessions;
        const bool isObject = object([&](QByteArrayView key) {
            if (key == "sessions")
                return field(sessions, &HistoryReader::sessionList);
            return skipValue();
        });
        if (!isObject || !sessions)
            return false;
        c.sessions = std::move(*sessions);
        return true;
    }

    bool sessionList(QList<ConversationSession> &sessions)
    {
        return arrayOf(sessions, &HistoryReader::conversationSession);
    }

    bool conversationSession(ConversationSession &s)
    {
        Required<QString> id, title;
        Required<QList<ConversationMessage>> messages;
        Required<double> createdAt, updatedAt;
        const bool isObject = object([&](QByteArrayView key) {
            if (key == "id")
                return field(id, &HistoryReader::string);
            if (key == "title")
                return field(title, &HistoryReader::string);
            if (key == "messages")
                return field(messages, &HistoryReader::messageList);
            if (key == "createdAt")
                return field(createdAt, &HistoryReader::number);
            if (key == "updatedAt")
                return field(updatedAt, &HistoryReader::number);
            return skipValue();
        });
        if (!isObject || !id || !title || !messages || !timestamp(createdAt) || !timestamp(updatedAt))
            return false;
        const std::optional<QUuid> uuid = parseUuid(*id);
        if (!uuid)
            return false;
        s = {*uuid, std::move(*title), std::move(*messages), {*createdAt}, {*updatedAt}};
        return true;
    }

    bool messageList(QList<ConversationMessage> &messages)
    {
        return arrayOf(messages, &HistoryReader::conversationMessage);
    }

    bool conversationMessage(ConversationMessage &m)
    {
        Required<QString> id, role, content, thinkingContent;
        Required<double> timestamp_;
        const bool isObject = object([&](QByteArrayView key) {
            if (key == "id")
                return field(id, &HistoryReader::string);
            if (key == "role")
                return field(role, &HistoryReader::string);
            if (key == "content")
                return field(content, &HistoryReader::string);
            if (key == "thinkingContent")
                return field(thinkingContent, &HistoryReader::string);
            if (key == "timestamp")
                return field(timestamp_, &HistoryReader::number);
            return skipValue();
        });
        if (!isObject || !id || !role || !content || !thinkingContent || !timestamp(timestamp_))
            return false;
        const std::optional<QUuid> uuid = parseUuid(*id);
        if (!uuid)
            return false;
        m = {*uuid, std::move(*role), std::move(*content), std::move(*thinkingContent), {*timestamp_}};
        return true;
    }

    // A required member: empty until a valid value was read; a later repetition replaces it.
    template <typename T> using Required = std::optional<T>;

    template <typename T> bool field(Required<T> &slot, bool (HistoryReader::*parse)(T &))
    {
        T value{};
        if ((this->*parse)(value))
            slot = std::move(value);
        else
            slot.reset();
        return !m_broken;
    }

    static bool timestamp(const Required<double> &value) { return value && std::isfinite(*value); }

    // Whole numbers that fit a signed 64-bit value, as the member readers above require.
    static bool integer(const Required<double> &value)
    {
        return value && std::isfinite(*value) && std::trunc(*value) == *value && *value >= -9.2e18 && *value <= 9.2e18;
    }

    template <typename T> bool arrayOf(QList<T> &out, bool (HistoryReader::*parse)(T &))
    {
        return array([&] {
            T value{};
            if (!(this->*parse)(value))
                return false;
            out.append(std::move(value));
            return true;
        });
    }

    // An array whose every element `element` accepts. Anything else is skipped and invalid.
    template <typename Element> bool array(Element element)
    {
        if (peek() != '[')
            return skipInvalid();
        if (!enter())
            return false;
        ++m_p;
        skipSpace();
        if (peek() == ']') {
            ++m_p;
            --m_depth;
            return true;
        }
        while (true) {
            skipSpace();
            // An element that is not valid makes the array invalid, and so the whole file:
            // nothing later can mend it, so the read stops here.
            if (!element()) {
                m_broken = true;
                return false;
            }
            skipSpace();
            const char c = peek();
            ++m_p;
            if (c == ']')
                break;
            if (c != ',')
                return broken();
        }
        --m_depth;
        return true;
    }

    // An object; `member` reads the value of each member and returns false on a syntax error.
    template <typename Member> bool object(Member member)
    {
        if (peek() != '{')
            return skipInvalid();
        if (!enter())
            return false;
        ++m_p;
        skipSpace();
        if (peek() == '}') {
            ++m_p;
            --m_depth;
            return true;
        }
        QString decodedKey;
        QByteArray keyBytes;
        while (true) {
            skipSpace();
            if (peek() != '"')
                return broken();
            QByteArrayView key = plainString();
            if (key.data() == nullptr) { // the key has escapes: compare its decoded form
                if (!string(decodedKey))
                    return broken();
                keyBytes = decodedKey.toUtf8();
                key = keyBytes;
            }
            skipSpace();
            if (peek() != ':')
                return broken();
            ++m_p;
            skipSpace();
            if (!member(key) || m_broken)
                return broken();
            skipSpace();
            const char c = peek();
            ++m_p;
            if (c == '}')
                break;
            if (c != ',')
                return broken();
        }
        --m_depth;
        return true;
    }

    // A string without escapes or bytes above 0x7F, returned as it stands (member names); a
    // null view when the string needs decoding, with nothing consumed.
    QByteArrayView plainString()
    {
        const char *s = m_p + 1;
        for (; s < m_end; ++s) {
            const uchar c = uchar(*s);
            if (c == '"') {
                const QByteArrayView view(m_p + 1, s - m_p - 1);
                m_p = s + 1;
                return view;
            }
            if (c == '\\' || c >= 0x80)
                break;
        }
        return {};
    }

    bool string(QString &out)
    {
        if (peek() != '"')
            return skipInvalid();
        // Find the closing quote first, so the text is decoded into one allocation.
        const char *s = m_p + 1;
        while (s < m_end && *s != '"')
            s += (*s == '\\') ? 2 : 1;
        if (s >= m_end)
            return broken();
        const char *const close = s;
        out.resize(close - m_p - 1);
        char16_t *d = reinterpret_cast<char16_t *>(out.data());
        char16_t *const begin = d;
        s = m_p + 1;
        while (s < close) {
            const uchar c = uchar(*s);
            if (c < 0x80) {
                if (c != '\\') {
                    *d++ = c;
                    ++s;
                    continue;
                }
                const uchar e = uchar(s[1]);
                s += 2;
                switch (e) {
                case 'b':
                    *d++ = u'\b';
                    break;
                case 'f':
                    *d++ = u'\f';
                    break;
                case 'n':
                    *d++ = u'\n';
                    break;
                case 'r':
                    *d++ = u'\r';
                    break;
                case 't':
                    *d++ = u'\t';
                    break;
                case 'u': {
                    if (close - s < 4)
                        return broken();
                    char16_t unit = 0;
                    for (int i = 0; i < 4; ++i) {
                        const int digit = hexDigit(s[i]);
                        if (digit < 0)
                            return broken();
                        unit = char16_t(unit * 16 + digit);
                    }
                    *d++ = unit;
                    s += 4;
                    break;
                }
                default:
                    // As in Qt's reader: an unknown escape stands for the byte after the
                    // backslash, taken as a Latin-1 character.
                    *d++ = e;
                }
                continue;
            }
            // A multi-byte UTF-8 sequence: shortest form, no surrogates, at most U+10FFFF.
            char32_t cp;
            int extra;
            if (c >= 0xC2 && c <= 0xDF) {
                cp = c & 0x1F;
                extra = 1;
            } else if (c >= 0xE0 && c <= 0xEF) {
                cp = c & 0x0F;
                extra = 2;
            } else if (c >= 0xF0 && c <= 0xF4) {
                cp = c & 0x07;
                extra = 3;
            } else {
                return broken();
            }
            if (close - s <= extra)
                return broken();
            for (int i = 1; i <= extra; ++i) {
                const uchar next = uchar(s[i]);
                if ((next & 0xC0) != 0x80)
                    return broken();
                cp = (cp << 6) | (next & 0x3F);
            }
            if ((extra == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
                (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
                return broken();
            s += extra + 1;
            if (cp >= 0x10000) {
                *d++ = QChar::highSurrogate(cp);
                *d++ = QChar::lowSurrogate(cp);
            } else {
                *d++ = char16_t(cp);
            }
        }
        out.truncate(d - begin);
        m_p = close + 1;
        return true;
    }

    bool number(double &out)
    {
        const char c = peek();
        if (c != '-' && c != '.' && !(c >= '0' && c <= '9'))
            return skipInvalid();
        return scanNumber(&out);
    }

    // JSON numbers as Qt's reader takes them: an optional minus, digits (no leading zero before
    // another digit), an optional fraction (digits may be missing on either side of the point,
    // not on both) and an optional exponent; out of range is an error.
    bool scanNumber(double *out)
    {
        const char *const start = m_p;
        const char *s = m_p;
        if (s < m_end && *s == '-')
            ++s;
        const char *const intStart = s;
        while (s < m_end && *s >= '0' && *s <= '9')
            ++s;
        qsizetype digits = s - intStart;
        if (digits > 1 && *intStart == '0')
            return broken();
        if (s < m_end && *s == '.') {
            ++s;
            const char *const fracStart = s;
            while (s < m_end && *s >= '0' && *s <= '9')
                ++s;
            digits += s - fracStart;
        }
        if (digits == 0)
            return broken();
        if (s < m_end && (*s == 'e' || *s == 'E')) {
            ++s;
            if (s < m_end && (*s == '+' || *s == '-'))
                ++s;
            const char *const expStart = s;
            while (s < m_end && *s >= '0' && *s <= '9')
                ++s;
            if (s == expStart)
                return broken();
        }
        m_p = s;
        const QByteArray text(start, s - start);
        bool ok = false;
        const double value = text.toDouble(&ok);
        if (!ok || !std::isfinite(value)) // out of range either way, as Qt's reader has it
            return broken();
        if (out)
            *out = value;
        return true;
    }

    bool nullLiteral()
    {
        if (m_end - m_p >= 4 && std::memcmp(m_p, "null", 4) == 0) {
            m_p += 4;
            return true;
        }
        return false;
    }

    // Reads past any value; it does not fit the field, so the field is invalid.
    bool skipInvalid()
    {
        skipValue();
        return false;
    }

    // Reads past any valid JSON value; false (and broken) on a syntax error.
    bool skipValue()
    {
        const char c = peek();
        if (c == '"') {
            QString ignored;
            return string(ignored);
        }
        if (c == '{')
            return object([this](QByteArrayView) { return skipValue(); });
        if (c == '[')
            return array([this] { return skipValue(); });
        if (c == '-' || c == '.' || (c >= '0' && c <= '9'))
            return scanNumber(nullptr);
        for (const char *literal : {"true", "false", "null"}) {
            const qsizetype n = qsizetype(std::strlen(literal));
            if (m_end - m_p >= n && std::memcmp(m_p, literal, n) == 0) {
                m_p += n;
                return true;
            }
        }
        return broken();
    }

    bool enter()
    {
        if (++m_depth > 1024)
            return broken();
        return true;
    }

    bool broken()
    {
        m_broken = true;
        return false;
    }

    char peek() const { return m_p < m_end ? *m_p : '\0'; }

    static int hexDigit(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    void skipSpace()
    {
        while (m_p < m_end && (*m_p == ' ' || *m_p == '\t' || *m_p == '\n' || *m_p == '\r'))
            ++m_p;
    }

    const char *m_p;
    const char *const m_end;
    int m_depth = 0;
    bool m_broken = false;
};

} // namespace

std::optional<QList<HistoryRecord>> decodeHistory(const QByteArray &data)
{
    return HistoryReader(data).records();
}

} // namespace RecordJson
