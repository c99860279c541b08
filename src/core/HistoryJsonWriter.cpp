#include "core/RecordFields.h"
#include "core/RecordJson.h"

#include <QLocale>
#include <QStringEncoder>
#include <QStringView>
#include <cmath>

// history.json is the one file that grows large (hundreds of reviews, tens of megabytes), so it
// is written here directly, without building a QJsonDocument: that would hold the history twice
// more in memory and take several times as long. HistoryJsonReader.cpp reads it back.

namespace RecordJson {

namespace {

// About the size of the texts in UTF-8 plus the structure, so that encoding the whole history
// takes one allocation in the common case.
struct SizeEstimate {
    static qsizetype of(const QString &text) { return 40 + 3 * text.size(); }
    template <typename T> static qsizetype of(const T &) { return 64; } // a UUID, a number, a kind

    template <typename T> static qsizetype of(const std::optional<T> &value) { return value ? of(*value) : 0; }

    template <typename T> static qsizetype of(const QList<T> &elements)
    {
        qsizetype size = 16;
        for (const T &element : elements)
            size += of(element);
        return size;
    }

    template <RecordFields::Record R> static qsizetype of(const R &record)
    {
        qsizetype size = 16;
        RecordFields::forEach<R>([&](const auto &field, std::size_t) { size += of(record.*field.member); });
        return size;
    }
};

qsizetype sizeEstimate(const QList<HistoryRecord> &records)
{
    return SizeEstimate::of(records);
}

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
            value(r);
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

    // One overload per kind of member; a record is an object of its fields.
    void value(const QString &text) { string(text); }
    void value(const QUuid &id) { string(uuidString(id)); }
    void value(const Timestamp &time) { number(time.secondsSinceReferenceDate); }
    void value(qint64 whole) { integer(whole); }
    void value(bool truth) { m_out += truth ? "true" : "false"; }
    void value(DocumentKind kind) { string(DocumentKinds::rawValue(kind)); }
    void value(HistoryRecord::Status status) { string(HistoryRecord::statusRawValue(status)); }
    void value(Amendment::State state) { string(Amendment::stateRawValue(state)); }
    void value(RiskLevel level) { string(RiskLevels::rawValue(level)); }

    template <typename T> void value(const QList<T> &elements)
    {
        array(elements, [this](const T &element) { value(element); });
    }

    template <RecordFields::Record R> void value(const R &record)
    {
        beginObject();
        RecordFields::forEach<R>([&](const auto &field, std::size_t) {
            const auto &member = record.*field.member;
            if constexpr (RecordFields::isOptional<std::remove_cvref_t<decltype(member)>>) {
                if (member)
                    this->member(field.name, [&] { value(*member); });
            } else {
                this->member(field.name, [&] { value(member); });
            }
        });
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
    HistoryWriter writer(sizeEstimate(records));
    writer.records(records);
    return writer.take();
}

bool writeHistory(const QList<HistoryRecord> &records, const std::function<bool(QByteArrayView)> &write)
{
    return HistoryWriter(write).records(records);
}

} // namespace RecordJson
