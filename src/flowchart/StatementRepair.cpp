#include "flowchart/StatementRepair.h"

#include "flowchart/LabelText.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace StatementRepair {
namespace {

struct Shape {
    QStringView open;
    QStringView close;
    QStringView altClose;  // the slanted shapes close with either slash
    QStringView asciiOpen; // for the full-width brackets models use as shapes
    QStringView asciiClose;
};

// Longest opener first, so that a valid "[(" or "((" is never read as "[" or "(" with a
// bracket in its label.
const Shape shapes[] = {
    {u"(((", u")))", {}, {}, {}},    {u"((", u"))", {}, {}, {}},     {u"([", u"])", {}, {}, {}},
    {u"[[", u"]]", {}, {}, {}},      {u"[(", u")]", {}, {}, {}},     {u"[/", u"/]", u"\\]", {}, {}},
    {u"[\\", u"\\]", u"/]", {}, {}}, {u"{{", u"}}", {}, {}, {}},     {u"[", u"]", {}, {}, {}},
    {u"(", u")", {}, {}, {}},        {u"{", u"}", {}, {}, {}},       {u">", u"]", {}, {}, {}},
    {u"（", u"）", {}, u"(", u")"},  {u"【", u"】", {}, u"[", u"]"},
};

// Arrows Mermaid does not know, each with the link it stands for.
struct LookAlike {
    QStringView written;
    QStringView link;
};
const LookAlike lookAlikes[] = {
    {u"&lt;--&gt;", u"<-->"}, {u"-.-&gt;", u"-.->"}, {u"--&gt;", u"-->"}, {u"==&gt;", u"==>"}, {u"-&gt;", u"-->"},
    {u"——>", u"-->"},         {u"—>", u"-->"},       {u"—→", u"-->"},     {u"--→", u"-->"},    {u"——", u"-->"},
    {u"→", u"-->"},           {u"⟶", u"-->"},        {u"⇒", u"-->"},      {u"->", u"-->"},     {u"=>", u"-->"},
};

bool isBar(QChar c)
{
    return c == u'|' || c == u'｜';
}

class Reader
{
public:
    explicit Reader(QStringView line)
        : s(line)
    {}

    std::optional<Result> read()
    {
        skipSpace();
        while (p < s.size()) {
            if (!statement())
                return std::nullopt;
            skipSpace();
            while (p < s.size() && s[p] == u';') {
                ++p;
                skipSpace();
            }
        }
        return result;
    }

private:
    QStringView s;
    qsizetype p = 0;
    Result result;

    bool at(QStringView text) const { return s.mid(p).startsWith(text); }
    bool atAt(qsizetype q, QStringView text) const { return s.mid(q).startsWith(text); }
    void skipSpace()
    {
        while (p < s.size() && s[p].isSpace())
            ++p;
    }
    void edit(qsizetype from, qsizetype to, const QString &text) { result.edits.append(LineEdit{from, to, text}); }

    bool linkStartsAt(qsizetype q) const
    {
        if (q >= s.size())
            return false;
        static const QStringView starts[] = {u"--", u"==", u"-.", u"<-", u"<=", u"~~~"};
        for (const QStringView start : starts) {
            if (atAt(q, start))
                return true;
        }
        for (const LookAlike &look : lookAlikes) {
            if (atAt(q, look.written))
                return true;
        }
        return false;
    }

    bool isIdCharAt(qsizetype q) const
    {
        const QChar c = s[q];
        if (c.isSpace() || QStringView(u"[](){}<>|&;:\"（）【】｜,：").contains(c))
            return false;
        return !linkStartsAt(q);
    }

    qsizetype idEndFrom(qsizetype q) const
    {
        while (q < s.size() && isIdCharAt(q))
            ++q;
        return q;
    }

    // What may follow a node's shape: the end, a space, a link, "&", ";" or a class.
    bool fitsAfterShape(qsizetype q) const
    {
        return q >= s.size() || s[q].isSpace() || s[q] == u';' || s[q] == u'&' || atAt(q, u":::") || linkStartsAt(q);
    }

    bool statement()
    {
        qsizetype links = 0;
        qsizetype lastLinkEnd = -1;
        bool lastLinkLabelled = false;
        if (!nodeGroup())
            return false;
        for (;;) {
            skipSpace();
            if (p >= s.size() || s[p] == u';')
                return true;
            if ((s[p] == u':' && !at(u":::")) || s[p] == u'：') {
                // "A --> B : label", the state diagram's way of labelling a transition.
                if (links != 1 || lastLinkLabelled)
                    return false;
                qsizetype textEnd = s.size();
                while (textEnd > p + 1 && (s[textEnd - 1].isSpace() || s[textEnd - 1] == u';'))
                    --textEnd;
                const QStringView text = s.mid(p + 1, textEnd - p - 1).trimmed();
                if (text.isEmpty())
                    return false;
                qsizetype cut = p;
                while (cut > 0 && s[cut - 1].isSpace())
                    --cut;
                edit(lastLinkEnd, lastLinkEnd, u'|' + edgeLabel(text) + u'|');
                edit(cut, textEnd, QString());
                p = s.size();
                return true;
            }
            if (!link(lastLinkLabelled))
                return false;
            ++links;
            lastLinkEnd = linkEnd;
            skipSpace();
            if (!nodeGroup())
                return false;
        }
    }

    bool nodeGroup()
    {
        if (!node())
            return false;
        for (;;) {
            const qsizetype save = p;
            skipSpace();
            if (p < s.size() && s[p] == u'&') {
                ++p;
                skipSpace();
                if (!node())
                    return false;
            } else {
                p = save;
                return true;
            }
        }
    }

    bool node()
    {
        const qsizetype start = p;
        p = idEndFrom(p);
        if (p == start)
            return false;
        QStringList words{s.mid(start, p - start).toString()};
        qsizetype end = p;
        // "Start Node --> B": words separated by spaces, with nothing between them that Mermaid
        // would read as a link or a shape, are one name.
        for (;;) {
            qsizetype q = end;
            while (q < s.size() && s[q].isSpace())
                ++q;
            if (q == end || q >= s.size() || !isIdCharAt(q))
                break;
            const qsizetype wordEnd = idEndFrom(q);
            words.append(s.mid(q, wordEnd - q).toString());
            end = wordEnd;
        }
        NodeUse use;
        use.writtenId = words.join(u' ');
        use.id = words.size() > 1 ? words.join(u'_') : words.first();
        if (use.id == u"end")
            use.id = endNodeId();
        if (use.id != s.mid(start, end - start))
            edit(start, end, use.id);
        use.idEnd = end;
        p = end;
        // "A [label]": Mermaid wants the shape right after the id.
        qsizetype q = p;
        while (q < s.size() && s[q].isSpace())
            ++q;
        if (q > p && q < s.size() && QStringView(u"[({（【").contains(s[q])) {
            edit(p, q, QString());
            p = q;
        }
        if (p < s.size() && !shape(start))
            return false;
        use.hasShape = p > end;
        if (at(u":::")) {
            p += 3;
            p = idEndFrom(p);
        }
        result.nodes.append(use);
        return true;
    }

    // The shape after a node id, if one opens here; false when one opens but never closes.
    bool shape(qsizetype idStart)
    {
        for (const Shape &shape : shapes) {
            if (!at(shape.open))
                continue;
            if (shape.open == u">" && p == idStart)
                return false;
            const qsizetype contentStart = p + shape.open.size();
            const auto close = closerFrom(contentStart, shape);
            if (!close) {
                if (shape.open == u"[/" || shape.open == u"[\\")
                    continue; // "[/path]": a plain box whose label starts with a slash
                return false;
            }
            const auto [contentEnd, closeLength] = *close;
            const QStringView content = s.mid(contentStart, contentEnd - contentStart);
            if (!shape.asciiOpen.isEmpty()) {
                edit(p, contentStart, shape.asciiOpen.toString());
                edit(contentEnd, contentEnd + closeLength, shape.asciiClose.toString());
            }
            const bool slashFirst = shape.open == u"[" && (content.startsWith(u'/') || content.startsWith(u'\\'));
            if (!LabelText::isQuoted(content) && (LabelText::needsQuotes(content) || slashFirst))
                edit(contentStart, contentEnd, LabelText::quoted(content));
            p = contentEnd + closeLength;
            return true;
        }
        return true; // no shape here
    }

    // Where the label ends and how long the closer is. A quoted label ends at its last quote
    // before the closer; an unquoted one at the first closer outside brackets opened inside it.
    std::optional<std::pair<qsizetype, qsizetype>> closerFrom(qsizetype q, const Shape &shape) const
    {
        const auto closerAt = [&](qsizetype i) -> qsizetype {
            for (const QStringView close : {shape.close, shape.altClose}) {
                if (!close.isEmpty() && atAt(i, close) && fitsAfterShape(i + close.size()))
                    return close.size();
            }
            return 0;
        };
        if (q < s.size() && s[q] == u'"') {
            for (qsizetype i = q + 1; i < s.size(); ++i) {
                if (s[i] != u'"')
                    continue;
                qsizetype j = i + 1;
                while (j < s.size() && s[j] == u' ')
                    ++j;
                if (const qsizetype length = closerAt(j))
                    return std::pair{j, length};
            }
        }
        int depth = 0;
        for (qsizetype i = q; i < s.size(); ++i) {
            if (depth == 0) {
                if (const qsizetype length = closerAt(i))
                    return std::pair{i, length};
            }
            const QChar c = s[i];
            if (QStringView(u"([{（【").contains(c))
                ++depth;
            else if (QStringView(u")]}）】").contains(c) && depth > 0)
                --depth;
        }
        return std::nullopt;
    }

    qsizetype linkEnd = 0;

    QString edgeLabel(QStringView text) const
    {
        if (LabelText::isQuoted(text) || !LabelText::needsQuotes(text))
            return text.toString();
        return LabelText::quoted(text);
    }

    // A link, with its label in bars or between its dashes; sets linkEnd after the arrow.
    bool link(bool &labelled)
    {
        labelled = false;
        static const QRegularExpression arrow(u"<?(?:--+[->ox]|==+[=>ox]|-?\\.+-[>ox]?|~~~+)"_s);
        static const QRegularExpression textStart(u"<?(?:--|==|-\\.)"_s);
        const auto whole =
            arrow.match(s, p, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
        const auto opened =
            textStart.match(s, p, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
        const LookAlike *escaped = nullptr;
        for (const LookAlike &look : lookAlikes) {
            if (!escaped && look.written.contains(u'&') && at(look.written))
                escaped = &look;
        }
        if (escaped) {
            // An answer run through an HTML escaper: "-.-&gt;" must not be read as "-.-" and text.
            edit(p, p + escaped->written.size(), escaped->link.toString());
            p += escaped->written.size();
        } else if (whole.hasMatch()) {
            p = whole.capturedEnd();
        } else if (opened.hasMatch() && textLink(p + opened.capturedLength(), opened.captured().back())) {
            labelled = true;
        } else {
            bool found = false;
            for (const LookAlike &look : lookAlikes) {
                if (at(look.written)) {
                    edit(p, p + look.written.size(), look.link.toString());
                    p += look.written.size();
                    found = true;
                    break;
                }
            }
            if (!found)
                return false;
        }
        linkEnd = p;
        const qsizetype save = p;
        skipSpace();
        if (p < s.size() && isBar(s[p])) {
            const qsizetype open = p;
            qsizetype close = open + 1;
            while (close < s.size() && !isBar(s[close]))
                ++close;
            if (close >= s.size())
                return false;
            barredLabel(open, close);
            p = close + 1;
            labelled = true;
        } else {
            p = save;
        }
        return true;
    }

    // "|text|" (or with the full-width bar): ASCII bars, and quotes when the text needs them.
    void barredLabel(qsizetype open, qsizetype close)
    {
        if (s[open] != u'|')
            edit(open, open + 1, u"|"_s);
        if (s[close] != u'|')
            edit(close, close + 1, u"|"_s);
        const QStringView text = s.mid(open + 1, close - open - 1);
        if (!LabelText::isQuoted(text) && LabelText::needsQuotes(text))
            edit(open + 1, close, LabelText::quoted(text));
    }

    // Where a barred label starts when one follows the opening dashes and no arrow end follows
    // its closing bar ("--|合格| B", but not "--|是|-->").
    std::optional<qsizetype> labelWithoutHead(qsizetype q, const QRegularExpression &endRe) const
    {
        while (q < s.size() && s[q].isSpace())
            ++q;
        if (q >= s.size() || !isBar(s[q]))
            return std::nullopt;
        qsizetype after = q + 1;
        while (after < s.size() && !isBar(s[after]))
            ++after;
        if (after >= s.size())
            return std::nullopt;
        ++after;
        while (after < s.size() && s[after].isSpace())
            ++after;
        if (endRe.match(s, after, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption)
                .hasMatch())
            return std::nullopt;
        return q;
    }

    // "-- text -->", "== text ==>", "-. text .->": the text runs to the arrow that ends it.
    bool textLink(qsizetype textStart, QChar kind)
    {
        static const QRegularExpression dashEnd(u"--+[->ox]"_s);
        static const QRegularExpression thickEnd(u"==+[=>ox]"_s);
        static const QRegularExpression dotEnd(u"\\.+-[>ox]?"_s);
        const QRegularExpression &endRe = kind == u'-' ? dashEnd : kind == u'=' ? thickEnd : dotEnd;
        if (kind == u'-') {
            if (const auto bar = labelWithoutHead(textStart, endRe)) {
                // "--|合格| B" (or with full-width bars) has no arrow head at all: the model meant
                // "-->|合格| B". The label itself is read as any barred label after a link.
                edit(p, *bar, s[p] == u'<' ? u"<-->"_s : u"-->"_s);
                p = *bar;
                return true;
            }
        }
        const auto end = endRe.match(s, textStart);
        if (!end.hasMatch())
            return false;
        const QStringView text = s.mid(textStart, end.capturedStart() - textStart);
        const QStringView trimmed = text.trimmed();
        if (trimmed.size() >= 2 && isBar(trimmed.front()) && isBar(trimmed.back())) {
            // "--｜是｜-->" or "--|是|-->" parses, but as the text "|是|" with its bars on the
            // edge; the model meant the label of "-->|是|".
            const QStringView label = trimmed.mid(1, trimmed.size() - 2).trimmed();
            QString arrow = end.captured();
            if (kind == u'.')
                arrow.prepend(u'-');
            if (s[p] == u'<')
                arrow.prepend(u'<');
            edit(p, end.capturedEnd(), arrow + u'|' + edgeLabel(label) + u'|');
        }
        p = end.capturedEnd();
        return true;
    }
};

} // namespace

QString endNodeId()
{
    return u"end_"_s;
}

std::optional<Result> repairStatement(QStringView line)
{
    return Reader(line).read();
}

} // namespace StatementRepair
