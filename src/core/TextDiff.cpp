#include "core/TextDiff.h"

#include <QStringView>

#include <algorithm>
#include <optional>
#include <vector>

namespace TextDiff {

namespace {

// Beyond this many removed plus added words the exact comparison would cost too much memory (it
// keeps a row per step, about 8 MB at this bound); such a passage is rewritten, not amended.
constexpr qsizetype maximumChanges = 1000;

bool wordOfItsOwn(char32_t c)
{
    switch (QChar::script(c)) {
    case QChar::Script_Han:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
    case QChar::Script_Hangul:
        return true;
    default:
        return false;
    }
}

// The words of `text`, as views into it.
QList<QStringView> words(QStringView text)
{
    QList<QStringView> found;
    qsizetype i = 0;
    const auto codePointAt = [&text](qsizetype at, qsizetype *length) -> char32_t {
        if (QChar::isHighSurrogate(text[at].unicode()) && at + 1 < text.size() &&
            QChar::isLowSurrogate(text[at + 1].unicode())) {
            *length = 2;
            return QChar::surrogateToUcs4(text[at], text[at + 1]);
        }
        *length = 1;
        return text[at].unicode();
    };
    while (i < text.size()) {
        qsizetype length = 0;
        const char32_t first = codePointAt(i, &length);
        qsizetype end = i + length;
        if (QChar::isLetterOrNumber(first) && !wordOfItsOwn(first)) {
            while (end < text.size()) {
                const char32_t next = codePointAt(end, &length);
                // A combining mark stays with the letter it is on.
                if (!(QChar::isLetterOrNumber(next) || QChar::isMark(next)) || wordOfItsOwn(next))
                    break;
                end += length;
            }
        }
        found.append(text.mid(i, end - i));
        i = end;
    }
    return found;
}

void append(QList<Piece> &pieces, Piece::Kind kind, QStringView text)
{
    if (text.isEmpty())
        return;
    if (!pieces.isEmpty() && pieces.last().kind == kind)
        pieces.last().text += text;
    else
        pieces.append({kind, text.toString()});
}

QStringView joined(const QList<QStringView> &words, qsizetype from, qsizetype to)
{
    if (from >= to)
        return {};
    return QStringView(words[from].data(), words[to - 1].data() + words[to - 1].size());
}

// Myers' O(ND) algorithm: the steps of the shortest edit script between a and b (which share no
// beginning or end), as (removed, added) word ranges in order. Empty optional: too many changes.
struct Edit {
    Piece::Kind kind;
    qsizetype from; // a word index into a (removed) or b (added)
};

std::optional<std::vector<Edit>> shortestEdit(const QList<QStringView> &a, const QList<QStringView> &b)
{
    const qsizetype n = a.size();
    const qsizetype m = b.size();
    const qsizetype max = std::min(n + m, maximumChanges);
    const qsizetype offset = max + 1;
    std::vector<qsizetype> v(std::size_t(2 * max + 3), 0);
    // Row d: the furthest x on diagonals -(d + 1) … d + 1 before step d, at index k + d + 1.
    std::vector<std::vector<qsizetype>> trace;
    for (qsizetype d = 0; d <= max; ++d) {
        trace.emplace_back(v.begin() + (offset - d - 1), v.begin() + (offset + d + 2));
        for (qsizetype k = -d; k <= d; k += 2) {
            qsizetype x = (k == -d || (k != d && v[k - 1 + offset] < v[k + 1 + offset])) ? v[k + 1 + offset]
                                                                                         : v[k - 1 + offset] + 1;
            qsizetype y = x - k;
            while (x < n && y < m && a[x] == b[y]) {
                ++x;
                ++y;
            }
            v[k + offset] = x;
            if (x >= n && y >= m) {
                // Walk back through the rows kept, from the end to the start.
                std::vector<Edit> edits;
                qsizetype cx = n;
                qsizetype cy = m;
                for (qsizetype step = d; step > 0; --step) {
                    const std::vector<qsizetype> &row = trace[std::size_t(step)];
                    const qsizetype ck = cx - cy;
                    const qsizetype at = step + 1;
                    const bool down = ck == -step || (ck != step && row[ck - 1 + at] < row[ck + 1 + at]);
                    const qsizetype pk = down ? ck + 1 : ck - 1;
                    const qsizetype px = row[pk + at];
                    const qsizetype py = px - pk;
                    if (down)
                        edits.push_back({Piece::Kind::added, py});
                    else
                        edits.push_back({Piece::Kind::removed, px});
                    cx = px;
                    cy = py;
                }
                std::reverse(edits.begin(), edits.end());
                return edits;
            }
        }
    }
    return std::nullopt;
}

} // namespace

QList<Piece> pieces(const QString &before, const QString &after)
{
    const QList<QStringView> a = words(before);
    const QList<QStringView> b = words(after);
    qsizetype head = 0;
    while (head < a.size() && head < b.size() && a[head] == b[head])
        ++head;
    qsizetype tail = 0;
    while (tail < a.size() - head && tail < b.size() - head && a[a.size() - 1 - tail] == b[b.size() - 1 - tail])
        ++tail;
    const QList<QStringView> middleA = a.mid(head, a.size() - head - tail);
    const QList<QStringView> middleB = b.mid(head, b.size() - head - tail);

    QList<Piece> pieces;
    append(pieces, Piece::Kind::same, joined(a, 0, head));
    const std::optional<std::vector<Edit>> edits = shortestEdit(middleA, middleB);
    if (!edits) {
        append(pieces, Piece::Kind::removed, joined(middleA, 0, middleA.size()));
        append(pieces, Piece::Kind::added, joined(middleB, 0, middleB.size()));
    } else {
        // Replay the script: words between edits are the same in both. Removals and additions
        // that meet are gathered so that a replacement reads removal first.
        qsizetype x = 0;
        qsizetype y = 0;
        QString removed;
        QString added;
        const auto flush = [&] {
            append(pieces, Piece::Kind::removed, removed);
            append(pieces, Piece::Kind::added, added);
            removed.clear();
            added.clear();
        };
        for (const Edit &edit : *edits) {
            const qsizetype same = edit.kind == Piece::Kind::removed ? edit.from - x : edit.from - y;
            if (same > 0) {
                flush();
                append(pieces, Piece::Kind::same, joined(middleA, x, x + same));
                x += same;
                y += same;
            }
            if (edit.kind == Piece::Kind::removed)
                removed += middleA[x++];
            else
                added += middleB[y++];
        }
        flush();
        append(pieces, Piece::Kind::same, joined(middleA, x, middleA.size()));
    }
    append(pieces, Piece::Kind::same, joined(a, a.size() - tail, a.size()));
    return pieces;
}

} // namespace TextDiff
