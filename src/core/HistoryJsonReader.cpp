#include "core/RecordFields.h"
#include "core/RecordJson.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace RecordJson {

namespace {

// Reads history.json straight into records, without a QJsonDocument in between, which for a
// history of hundreds of reviews saves much of the time and memory of a load. It takes the JSON
// that QJsonDocument::fromJson takes, leniencies included (a byte-order mark, "1." and ".5", raw
// control characters and unknown escapes inside strings, nesting up to 1024 levels, the last of
// repeated members wins), and applies the record rules of the fromJson functions. One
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
        if (!value(out))
            return std::nullopt;
        skipSpace();
        if (m_p != m_end)
            return std::nullopt;
        return out;
    }

private:
    // One overload per kind of member, each reading a value of that kind into `out` and returning
    // whether the value was valid for it. A syntax error also sets m_broken, which ends the read.

    bool value(QString &out) { return string(out); }

    bool value(QUuid &out)
    {
        QString text;
        return string(text) && RecordFields::assign(parseUuid(text), out);
    }

    bool value(Timestamp &out) { return number(out.secondsSinceReferenceDate); }

    // Whole numbers that fit a signed 64-bit value.
    bool value(qint64 &out)
    {
        double d = 0;
        if (!number(d) || std::trunc(d) != d || d < -9.2e18 || d > 9.2e18)
            return false;
        out = static_cast<qint64>(d);
        return true;
    }

    bool value(bool &out)
    {
        for (const bool truth : {true, false}) {
            const QByteArrayView literal = truth ? QByteArrayView("true") : QByteArrayView("false");
            if (m_end - m_p >= literal.size() && std::memcmp(m_p, literal.data(), literal.size()) == 0) {
                m_p += literal.size();
                out = truth;
                return true;
            }
        }
        return skipInvalid();
    }

    bool value(DocumentKind &out)
    {
        QString text;
        return string(text) && RecordFields::assign(DocumentKinds::fromRawValue(text), out);
    }

    bool value(HistoryRecord::Status &out)
    {
        QString text;
        return string(text) && RecordFields::assign(HistoryRecord::statusFromRawValue(text), out);
    }

    bool value(Amendment::State &out)
    {
        QString text;
        return string(text) && RecordFields::assign(Amendment::stateFromRawValue(text), out);
    }

    bool value(RiskLevel &out)
    {
        QString text;
        return string(text) && RecordFields::assign(RiskLevels::fromRawValue(text), out);
    }

    template <typename T> bool value(QList<T> &out)
    {
        return array([&] {
            T element{};
            if (!value(element))
                return false;
            out.append(std::move(element));
            return true;
        });
    }

    // A record: an object in which every required field holds a valid value and every optional
    // one is absent, null or valid. Unknown members are skipped; of repeated members the last
    // one counts.
    template <RecordFields::Record R> bool value(R &out)
    {
        std::array<bool, RecordFields::count<R>> valid{};
        RecordFields::forEach<R>([&](const auto &field, std::size_t i) {
            valid[i] = RecordFields::isOptional<std::remove_cvref_t<decltype(out.*field.member)>>;
        });
        const bool isObject = object([&](QByteArrayView key) {
            bool known = false;
            RecordFields::forEach<R>([&](const auto &field, std::size_t i) {
                if (!known && key == field.name) {
                    known = true;
                    valid[i] = member(out.*field.member);
                }
            });
            return known ? !m_broken : skipValue();
        });
        return isObject && std::all_of(valid.begin(), valid.end(), [](bool v) { return v; });
    }

    // Reads a member's value into a fresh value, so that a repeated member replaces the earlier
    // one instead of adding to it. False when the value does not fit the member.
    template <typename T> bool member(T &slot)
    {
        T fresh{};
        const bool ok = value(fresh);
        if (ok)
            slot = std::move(fresh);
        return ok;
    }

    // An optional member: null leaves it absent.
    template <typename T> bool member(std::optional<T> &slot)
    {
        slot.reset();
        if (nullLiteral())
            return true;
        if (member(slot.emplace()))
            return true;
        slot.reset();
        return false;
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
