/*
 * Splits findings into fixed-size requests and reads a model's answer back into replacements per
 * id. Reading narrows the answer to the bracketed array, drops trailing commas, and parses it as
 * JSON. Each element is then checked against the ids that were sent. Every sent id ends up either
 * in replacements or in missing, with a reason.
 */
#include "engine/AmendmentDrafts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace AmendmentDrafts {

QList<QList<Item>> requests(const QList<Item> &items)
{
    QList<QList<Item>> grouped;
    // For example, 45 items give groups of 20, 20 and 5; an empty list gives no groups.
    for (qsizetype from = 0; from < items.size(); from += itemsPerRequest)
        grouped.append(items.mid(from, itemsPerRequest));
    return grouped;
}

namespace {

// The array's text: inside a code fence if there is one, from the first "[" to the last "]".
QString arrayText(const QString &answer)
{
    QString text = answer;
    // The match is non-greedy, so only the first fenced block is used; a language tag such as
    // "json" is skipped.
    static const QRegularExpression fence(u"```[A-Za-z]*\\s*\\n?(.*?)```"_s,
                                          QRegularExpression::DotMatchesEverythingOption);
    if (const QRegularExpressionMatch match = fence.match(text); match.hasMatch())
        text = match.captured(1);
    const qsizetype open = text.indexOf(u'[');
    const qsizetype close = text.lastIndexOf(u']');
    // When no bracketed span is found, the text is empty, the parse fails, and readable stays
    // false.
    if (open < 0 || close < open)
        return {};
    return text.mid(open, close - open + 1);
}

// A comma right before a closing bracket or brace, outside strings, taken out.
QString withoutTrailingCommas(const QString &json)
{
    QString out;
    out.reserve(json.size());
    bool inString = false;
    for (qsizetype i = 0; i < json.size(); ++i) {
        const QChar c = json[i];
        if (inString) {
            out += c;
            // The escaped character is copied along with the backslash, so an escaped quote does
            // not end the string.
            if (c == u'\\' && i + 1 < json.size())
                out += json[++i];
            else if (c == u'"')
                inString = false;
            continue;
        }
        if (c == u'"') {
            inString = true;
        } else if (c == u',') {
            qsizetype next = i + 1;
            while (next < json.size() && json[next].isSpace())
                ++next;
            // Only the comma is dropped; the whitespace after it is copied as usual.
            if (next < json.size() && (json[next] == u']' || json[next] == u'}'))
                continue;
        }
        out += c;
    }
    return out;
}

} // namespace

Answer read(const QString &answer, const QList<Item> &sent)
{
    Answer read;
    QHash<int, QString> passages;
    for (const Item &item : sent)
        passages.insert(item.id, item.passage);

    const QJsonDocument document = QJsonDocument::fromJson(withoutTrailingCommas(arrayText(answer)).toUtf8());
    // An empty array is still readable and leaves every sent id notAnswered.
    read.readable = document.isArray();
    for (const QJsonValue &value : document.array()) {
        const QJsonObject element = value.toObject();
        const QJsonValue idValue = element.value(u"id"_s);
        // A number, or a number written as text ("3").
        bool isNumber = idValue.isDouble();
        int id = idValue.toInt();
        if (idValue.isString())
            id = idValue.toString().trimmed().toInt(&isNumber);
        // Once an id has a replacement, later elements for it are ignored. An earlier empty or
        // unchanged element, however, can still be overridden by a real replacement.
        if (!isNumber || !passages.contains(id) || read.replacements.contains(id))
            continue;
        const QString replacement = element.value(u"replacement"_s).toString();
        // A missing or non-string replacement reads as empty.
        if (replacement.trimmed().isEmpty())
            read.missing.insert(id, Answer::Missing::empty);
        else if (replacement.trimmed() == passages.value(id).trimmed())
            read.missing.insert(id, Answer::Missing::unchanged);
        else {
            // This clears a reason recorded by an earlier element for the same id.
            read.missing.remove(id);
            read.replacements.insert(id, replacement.trimmed());
        }
    }
    // Ids that no element gave anything for are marked notAnswered.
    for (const Item &item : sent) {
        if (!read.replacements.contains(item.id) && !read.missing.contains(item.id))
            read.missing.insert(item.id, Answer::Missing::notAnswered);
    }
    return read;
}

} // namespace AmendmentDrafts
