#include "reporting/ReportColours.h"
#include "reporting/ReportDocument.h"

#include <QJsonArray>

#include <cmath>

using namespace Qt::StringLiterals;

// The page walks its DOM and hands over plain JSON; it is still data from a web page, so every
// value is checked for its type and range, and nothing here may fail or recurse without end.

namespace {

// A positive finite number no larger than limit; 0 for anything else.
double positiveNumber(const QJsonValue &value, double limit)
{
    const double number = value.toDouble(0);
    if (!std::isfinite(number) || number <= 0)
        return 0;
    return std::min(number, limit);
}

ReportRuns readRuns(const QJsonValue &value)
{
    ReportRuns runs;
    for (const QJsonValue &item : value.toArray()) {
        const QJsonObject object = item.toObject();
        if (object.value("break"_L1).toBool()) {
            runs.append(ReportRun::newLine());
            continue;
        }
        if (object.contains("mark"_L1)) {
            const QString mark = object.value("mark"_L1).toString();
            if (ReportColours::mark(mark))
                runs.append(ReportRun::dot(mark));
            continue;
        }
        ReportRun run;
        run.text = object.value("text"_L1).toString();
        run.bold = object.value("bold"_L1).toBool();
        run.italic = object.value("italic"_L1).toBool();
        run.code = object.value("code"_L1).toBool();
        run.link = object.value("link"_L1).toString();
        if (!run.text.isEmpty())
            runs.append(run);
    }
    return runs;
}

QList<ReportBlock> readBlocks(const QJsonValue &value, int depth);

std::optional<ReportBlock> readList(const QJsonObject &object, int depth)
{
    QList<QList<ReportBlock>> items;
    for (const QJsonValue &item : object.value("items"_L1).toArray())
        items.append(readBlocks(item, depth + 1));
    if (items.isEmpty())
        return std::nullopt;
    const double start = object.value("start"_L1).toDouble(1);
    const int first = std::isfinite(start) ? static_cast<int>(std::clamp(start, 0.0, 1e9)) : 1;
    return ReportBlock::list(object.value("ordered"_L1).toBool(), items, first);
}

std::optional<ReportBlock> readTable(const QJsonObject &object)
{
    QList<QList<ReportRuns>> rows;
    for (const QJsonValue &row : object.value("rows"_L1).toArray()) {
        QList<ReportRuns> cells;
        for (const QJsonValue &cell : row.toArray())
            cells.append(readRuns(cell));
        if (!cells.isEmpty())
            rows.append(cells);
    }
    if (rows.isEmpty())
        return std::nullopt;
    const double headerRows = object.value("headerRows"_L1).toDouble(0);
    const int header = std::isfinite(headerRows) ? static_cast<int>(std::clamp(headerRows, 0.0, 1e6)) : 0;
    return ReportBlock::table(rows, std::min<int>(header, static_cast<int>(rows.size())));
}

std::optional<ReportBlock> readBlock(const QJsonObject &object, int depth)
{
    const QString type = object.value("type"_L1).toString();
    if (type == "heading"_L1) {
        const double level = object.value("level"_L1).toDouble(1);
        return ReportBlock::heading(std::isfinite(level) ? static_cast<int>(std::clamp(level, 1.0, 6.0)) : 1,
                                    readRuns(object.value("runs"_L1)));
    }
    if (type == "paragraph"_L1)
        return ReportBlock::paragraph(readRuns(object.value("runs"_L1)));
    if (type == "list"_L1)
        return readList(object, depth);
    if (type == "table"_L1)
        return readTable(object);
    if (type == "code"_L1)
        return ReportBlock::code(object.value("text"_L1).toString());
    if (type == "quote"_L1)
        return ReportBlock::quote(readBlocks(object.value("blocks"_L1), depth + 1));
    if (type == "rule"_L1)
        return ReportBlock::rule();
    if (type == "image"_L1) {
        QString data = object.value("png"_L1).toString();
        // A data URL is taken as well as the bare base64 of the PNG.
        if (data.startsWith("data:"_L1))
            data = data.sliced(data.indexOf(u',') + 1);
        const QByteArray base64 = data.toLatin1();
        auto decoded = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
        // CSS pixels; a page never shows anything wider than a few thousand.
        constexpr double largest = 100000;
        return ReportBlock::image(decoded ? *decoded : QByteArray(), positiveNumber(object.value("width"_L1), largest),
                                  positiveNumber(object.value("height"_L1), largest),
                                  object.value("alt"_L1).toString());
    }
    return std::nullopt;
}

QList<ReportBlock> readBlocks(const QJsonValue &value, int depth)
{
    QList<ReportBlock> blocks;
    if (depth > ReportDocument::maxNestingDepth)
        return blocks;
    for (const QJsonValue &item : value.toArray()) {
        if (std::optional<ReportBlock> block = readBlock(item.toObject(), depth))
            blocks.append(std::move(*block));
    }
    return blocks;
}

} // namespace

ReportDocument ReportDocument::fromJson(const QJsonObject &json)
{
    ReportDocument document;
    const QString lang = json.value("lang"_L1).toString();
    if (!lang.isEmpty())
        document.lang = lang;
    document.title = json.value("title"_L1).toString();
    document.blocks = readBlocks(json.value("blocks"_L1), 0);
    return document;
}
