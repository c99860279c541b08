/*
 * Turns a loosely typed error body into a MermaidParseError. The body is first normalised to a
 * QVariantMap, then each field is read by its own lenient reader. A field of the wrong type yields
 * zero, empty text or an empty list instead of a failure, so only a body that is no object yields
 * nothing.
 */
#include "flowchart/MermaidParseError.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QVariantMap>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

std::optional<QVariantMap> objectOf(const QVariant &body)
{
    switch (body.typeId()) {
    case QMetaType::QVariantMap:
        return body.toMap();
    // The hash is copied into a map so every later lookup reads one kind of container.
    case QMetaType::QVariantHash: {
        const QVariantHash hash = body.toHash();
        QVariantMap map;
        for (auto it = hash.begin(); it != hash.end(); ++it)
            map.insert(it.key(), it.value());
        return map;
    }
    case QMetaType::QJsonObject:
        return body.toJsonObject().toVariantMap();
    case QMetaType::QJsonValue:
        if (body.toJsonValue().isObject())
            return body.toJsonValue().toObject().toVariantMap();
        return std::nullopt;
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        // A string is encoded as UTF-8 because fromJson parses bytes.
        const QJsonDocument document = QJsonDocument::fromJson(
            body.typeId() == QMetaType::QString ? body.toString().toUtf8() : body.toByteArray());
        if (document.isObject())
            return document.object().toVariantMap();
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

// A line number is a whole positive number, sent as a number or as its digits.
int lineOf(const QVariant &value)
{
    bool ok = false;
    double number = 0;
    if (value.typeId() == QMetaType::QString)
        number = value.toString().trimmed().toDouble(&ok);
    else if (value.canConvert<double>() && value.typeId() != QMetaType::Bool)
        number = value.toDouble(&ok);
    // NaN, infinities, values below 1 and values beyond int all give 0; a fraction is truncated by
    // the cast, so 3.7 gives 3.
    if (!ok || !std::isfinite(number) || number < 1 || number > std::numeric_limits<int>::max())
        return 0;
    return static_cast<int>(number);
}

QString textOf(const QVariant &value, qsizetype maximum)
{
    // Only a real string is read, so a numeric message yields empty text rather than its digits.
    if (value.typeId() != QMetaType::QString)
        return {};
    return value.toString().left(maximum);
}

QStringList tokensOf(const QVariant &value)
{
    QVariantList items;
    // A single string becomes a one-token list; string lists, variant lists and JSON arrays are
    // read as lists.
    if (value.typeId() == QMetaType::QString)
        items.append(value);
    else if (value.typeId() == QMetaType::QStringList || value.typeId() == QMetaType::QVariantList ||
             value.typeId() == QMetaType::QJsonArray)
        items = value.toList();
    QStringList tokens;
    for (const QVariant &item : std::as_const(items)) {
        // Blank and non-string items are skipped without counting, so they do not use up the limit
        // of maximumExpected.
        if (tokens.size() == MermaidParseError::maximumExpected)
            break;
        // Each token is cut to 200 characters before it is trimmed.
        const QString token = textOf(item, 200).trimmed();
        if (!token.isEmpty())
            tokens.append(token);
    }
    return tokens;
}

} // namespace

std::optional<MermaidParseError> MermaidParseError::fromVariant(const QVariant &body)
{
    const std::optional<QVariantMap> object = objectOf(body);
    if (!object)
        return std::nullopt;
    MermaidParseError error;
    // A missing key yields an invalid QVariant, which the readers turn into 0, empty text or an
    // empty list.
    error.line = lineOf(object->value(u"line"_s));
    error.message = textOf(object->value(u"message"_s), maximumMessageLength);
    error.expected = tokensOf(object->value(u"expected"_s));
    return error;
}
