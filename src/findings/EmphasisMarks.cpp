#include "findings/EmphasisMarks.h"

#include <algorithm>

namespace EmphasisMarks {

namespace {

bool isWordCharacter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_';
}

bool isSpace(QChar c)
{
    const char16_t u = c.unicode();
    return u == u' ' || (u >= u'\t' && u <= u'\r');
}

} // namespace

QString withoutPairs(QStringView text, QChar mark)
{
    const qsizetype n = text.size();
    const auto opensAt = [&](qsizetype i) {
        if (text[i] != mark || i + 1 >= n || isSpace(text[i + 1]))
            return false;
        if (i == 0)
            return true;
        const QChar before = text[i - 1];
        return !isWordCharacter(before) && before != mark && before != u'\\';
    };
    const auto closesAt = [&](qsizetype j) {
        if (text[j] != mark || isSpace(text[j - 1]))
            return false;
        return j + 1 == n || (!isWordCharacter(text[j + 1]) && text[j + 1] != mark);
    };

    // Openers are tried left to right and each looks for the first closer at least two places
    // on, so the closer and the line break searched for only ever move forward: every
    // character is looked at a bounded number of times, however the marks are arranged.
    QString out;
    out.reserve(n);
    qsizetype copied = 0;     // text[copied …) is not yet in `out`
    qsizetype closer = 0;     // the first closer at or after the last position asked for
    qsizetype lineBreak = -1; // the first line break after the last opener tried
    for (qsizetype i = 0; i < n; ++i) {
        if (!opensAt(i))
            continue;
        if (lineBreak <= i) {
            lineBreak = i + 1;
            while (lineBreak < n && text[lineBreak] != u'\n')
                ++lineBreak;
        }
        closer = std::max(closer, i + 2);
        while (closer < n && !closesAt(closer))
            ++closer;
        if (closer >= lineBreak)
            continue;
        out += text.sliced(copied, i - copied);
        out += text.sliced(i + 1, closer - i - 1);
        copied = closer + 1;
        i = closer;
    }
    out += text.sliced(copied);
    return out;
}

} // namespace EmphasisMarks
