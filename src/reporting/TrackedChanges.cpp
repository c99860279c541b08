#include "reporting/TrackedChanges.h"

#include "core/TextDiff.h"
#include "documents/WordprocessingNames.h"
#include "reporting/WordMarkup.h"
#include "reporting/XmlTagScanner.h"
#include "reporting/XmlText.h"

#include <QMap>
#include <QRegularExpression>

#include <algorithm>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

// The highest w:id of any kind in the body: a revision's id must not be one already in use.
int highestId(const QString &xml)
{
    static const QRegularExpression id(uR"re(:id="(\d{1,9})")re"_s);
    int highest = -1;
    for (const QRegularExpressionMatch &match : id.globalMatch(xml))
        highest = std::max(highest, match.capturedView(1).toInt());
    return highest;
}

// What markup in a passage's stretch of the body keeps a change out, most telling first.
std::optional<TrackedRefusal> refusalOfElement(QStringView localName)
{
    static const QList<QStringView> revisions = {u"ins", u"del", u"moveFrom", u"moveTo", u"rPrChange", u"pPrChange"};
    if (revisions.contains(localName))
        return TrackedRefusal::trackedChange;
    if (localName == u"fldChar" || localName == u"fldSimple" || localName == u"instrText")
        return TrackedRefusal::field;
    if (localName == u"tc")
        return TrackedRefusal::tableCell;
    if (localName == u"sdt")
        return TrackedRefusal::contentControl;
    return std::nullopt;
}

std::optional<TrackedRefusal> refusalOfEnclosing(unsigned enclosing)
{
    if (enclosing & DocxTextMap::inRevision)
        return TrackedRefusal::trackedChange;
    if (enclosing & DocxTextMap::inField)
        return TrackedRefusal::field;
    if (enclosing & DocxTextMap::inControl)
        return TrackedRefusal::contentControl;
    return std::nullopt;
}

} // namespace

TrackedChanges::Operation TrackedChanges::Operation::removal(int element, qsizetype from, qsizetype to)
{
    Operation operation;
    operation.element = element;
    operation.from = from;
    operation.to = to;
    return operation;
}

TrackedChanges::Operation TrackedChanges::Operation::insertion(int element, qsizetype at, const QString &text)
{
    Operation operation;
    operation.element = element;
    operation.from = at;
    operation.inserted = text;
    return operation;
}

TrackedChanges::Operation TrackedChanges::Operation::marks(int element, qsizetype at, const QString &markup, int rank)
{
    Operation operation = insertion(element, at, {});
    operation.markup = markup;
    operation.rank = rank;
    return operation;
}

TrackedChanges::TrackedChanges(const QString &xml, const DocxTextMap &map, const QString &author, const QDateTime &date)
    : m_xml(xml)
    , m_map(map)
    , m_author(author)
    , m_date(date.toUTC().toString(Qt::ISODate))
    , m_nextId(highestId(xml) + 1)
{}

bool TrackedChanges::isPlainText(qsizetype position) const
{
    const DocxTextMap::Origin &origin = m_map.origins[position];
    return origin.element >= 0 && m_map.elements[origin.element].run >= 0;
}

std::optional<TrackedRefusal> TrackedChanges::checkPassage(qsizetype start, qsizetype end) const
{
    int first = -1;
    int last = -1;
    std::optional<TrackedRefusal> worst;
    const auto note = [&worst](std::optional<TrackedRefusal> refusal) {
        if (refusal && (!worst || *refusal < *worst))
            worst = refusal;
    };
    for (qsizetype i = start; i < end; ++i) {
        const int element = m_map.origins[i].element;
        if (element < 0)
            continue;
        note(refusalOfEnclosing(m_map.elements[element].enclosing));
        if (first < 0)
            first = element;
        last = element;
    }
    if (first < 0)
        return TrackedRefusal::layout;
    // Everything between the passage's first and last text: another author's change, a field, a
    // cell's edge or a control in there keeps it out.
    const DocxTextMap::TextElement &a = m_map.elements[first];
    const DocxTextMap::TextElement &b = m_map.elements[last];
    const qsizetype from = a.run >= 0 ? m_map.runs[a.run].startBegin : a.begin;
    const qsizetype to = b.run >= 0 ? m_map.runs[b.run].endEnd : b.end;
    XmlTagScanner scanner(QStringView(m_xml).sliced(from, to - from));
    const std::optional<QString> prefix = m_map.wordPrefix; // empty: the default namespace
    for (XmlTagScanner::Tag tag = scanner.next(); tag.kind != XmlTagScanner::Kind::none; tag = scanner.next()) {
        if (const std::optional<QStringView> local = WordprocessingNames::localNameIn(tag.name, prefix))
            note(refusalOfElement(*local));
    }
    return worst;
}

std::optional<std::pair<int, qsizetype>> TrackedChanges::insertionPoint(qsizetype at, qsizetype start,
                                                                        qsizetype end) const
{
    if (at > start && isPlainText(at - 1)) {
        const DocxTextMap::Origin &origin = m_map.origins[at - 1];
        return std::pair(origin.element, origin.offset + origin.width);
    }
    if (at < end && isPlainText(at))
        return std::pair(m_map.origins[at].element, m_map.origins[at].offset);
    return std::nullopt;
}

std::optional<TrackedRefusal> TrackedChanges::add(const PassageChange &change)
{
    const qsizetype start = change.start;
    const qsizetype end = start + change.original.size();
    if (start < 0 || change.original.isEmpty() || end > m_map.text.size() ||
        QStringView(m_map.text).sliced(start, end - start) != change.original)
        return TrackedRefusal::passageMoved;
    for (const auto &[otherStart, otherEnd] : std::as_const(m_passages)) {
        if (start < otherEnd && otherStart < end)
            return TrackedRefusal::overlapsAnother;
    }
    if (const std::optional<TrackedRefusal> refusal = checkPassage(start, end))
        return refusal;

    // The words that change, each removal split where its characters come from another w:t.
    QList<Operation> planned;
    qsizetype at = start;
    const QList<TextDiff::Piece> pieces = TextDiff::pieces(change.original, change.replacement);
    for (qsizetype p = 0; p < pieces.size(); ++p) {
        const TextDiff::Piece &piece = pieces[p];
        if (piece.kind == TextDiff::Piece::Kind::same) {
            at += piece.text.size();
            continue;
        }
        if (piece.kind == TextDiff::Piece::Kind::added) {
            const std::optional<std::pair<int, qsizetype>> point = insertionPoint(at, start, end);
            if (!point)
                return TrackedRefusal::layout;
            planned.append(Operation::insertion(point->first, point->second, piece.text));
            continue;
        }
        const qsizetype removedEnd = at + piece.text.size();
        std::optional<Operation> removal;
        for (qsizetype i = at; i < removedEnd; ++i) {
            // A paragraph's end, a tab or a break is no character of a w:t: not marked here.
            if (!isPlainText(i))
                return TrackedRefusal::layout;
            const DocxTextMap::Origin &origin = m_map.origins[i];
            if (removal && removal->element == origin.element && removal->to == origin.offset) {
                removal->to = origin.offset + origin.width;
                continue;
            }
            if (removal)
                planned.append(*removal);
            removal = Operation::removal(origin.element, origin.offset, origin.offset + origin.width);
        }
        planned.append(*removal);
        at = removedEnd;
        // Words put in place of removed ones follow them, in the formatting of the last of them.
        if (p + 1 < pieces.size() && pieces[p + 1].kind == TextDiff::Piece::Kind::added) {
            const DocxTextMap::Origin &origin = m_map.origins[removedEnd - 1];
            planned.append(Operation::insertion(origin.element, origin.offset + origin.width, pieces[p + 1].text));
            ++p;
        }
    }
    m_passages.append({start, end});
    for (Operation &operation : planned) {
        operation.id = m_nextId++;
        operation.order = static_cast<int>(m_operations.size());
        m_operations.append(operation);
    }
    return std::nullopt;
}

bool TrackedChanges::addComment(const PassageChange &change, const QString &rangeStart, const QString &rangeEnd)
{
    qsizetype first = change.start;
    qsizetype last = change.start + change.original.size() - 1;
    while (first <= last && !isPlainText(first))
        ++first;
    while (last >= first && !isPlainText(last))
        --last;
    if (first > last)
        return false;
    const DocxTextMap::Origin &a = m_map.origins[first];
    const DocxTextMap::Origin &b = m_map.origins[last];
    for (Operation operation : {Operation::marks(a.element, a.offset, rangeStart, 0),
                                Operation::marks(b.element, b.offset + b.width, rangeEnd, 2)}) {
        operation.order = static_cast<int>(m_operations.size());
        m_operations.append(operation);
    }
    return true;
}

QString TrackedChanges::rewritten(int element, const QList<Operation> &operations) const
{
    const DocxTextMap::TextElement &text = m_map.elements[element];
    const DocxTextMap::Run &run = m_map.runs[text.run];
    const WordMarkup word(m_map.wordPrefix);
    const QString properties = run.propertiesBegin >= 0 && run.propertiesEnd > run.propertiesBegin
                                   ? m_xml.sliced(run.propertiesBegin, run.propertiesEnd - run.propertiesBegin)
                                   : QString();
    const QString runStart = m_xml.sliced(run.startBegin, run.startEnd - run.startBegin) + properties;
    const QString runEnd = "</"_L1 + run.name + u'>';
    const auto revision = [&](QStringView kind, int id) {
        return word.open(kind, {{u"id", QString::number(id)}, {u"author", m_author}, {u"date", m_date}});
    };
    // Cut into what stays in the run and the revisions between; the run is closed before a
    // revision and opened again, like itself, only for text that follows.
    QString out;
    bool inRun = true;
    const auto keep = [&](QStringView piece) {
        if (piece.isEmpty())
            return;
        if (!inRun)
            out += runStart;
        inRun = true;
        out += u'<' + text.name + " xml:space=\"preserve\">"_L1 + XmlText::escaped(piece) + "</"_L1 + text.name + u'>';
    };
    qsizetype from = 0;
    for (const Operation &operation : operations) {
        keep(QStringView(text.text).sliced(from, operation.from - from));
        from = operation.from;
        if (inRun)
            out += runEnd;
        inRun = false;
        if (!operation.markup.isEmpty()) {
            out += operation.markup;
        } else if (operation.to >= 0) {
            const QString deleted = XmlText::escaped(QStringView(text.text).sliced(from, operation.to - from));
            out += revision(u"del", operation.id) + runStart + u'<' + word.qualified(u"delText") +
                   " xml:space=\"preserve\">"_L1 + deleted + word.close(u"delText") + runEnd + word.close(u"del");
            from = operation.to;
        } else {
            out +=
                revision(u"ins", operation.id) + runStart + word.text(operation.inserted) + runEnd + word.close(u"ins");
        }
    }
    keep(QStringView(text.text).sliced(from));
    if (!inRun)
        out += runStart; // the run's own end tag follows
    return out;
}

QString TrackedChanges::result() const
{
    // Each w:t that is cut, with its operations in the order of the text (at one place, a comment's
    // start first and its end last, and the changes in the order they were planned: a removal
    // before the words put in its place).
    QMap<int, QList<Operation>> byElement;
    for (const Operation &operation : m_operations)
        byElement[operation.element].append(operation);
    QString out;
    out.reserve(m_xml.size() + m_operations.size() * 400);
    qsizetype at = 0;
    for (auto it = byElement.begin(); it != byElement.end(); ++it) {
        QList<Operation> &operations = it.value();
        std::sort(operations.begin(), operations.end(), [](const Operation &a, const Operation &b) {
            return std::tie(a.from, a.rank, a.order) < std::tie(b.from, b.rank, b.order);
        });
        const DocxTextMap::TextElement &element = m_map.elements[it.key()];
        out += QStringView(m_xml).sliced(at, element.begin - at);
        out += rewritten(it.key(), operations);
        at = element.end;
    }
    out += QStringView(m_xml).sliced(at);
    return out;
}
