#include "reporting/ReportDocument.h"

ReportRun ReportRun::plain(const QString &text)
{
    ReportRun run;
    run.text = text;
    return run;
}

ReportRun ReportRun::strong(const QString &text)
{
    ReportRun run = plain(text);
    run.bold = true;
    return run;
}

ReportRun ReportRun::emphasis(const QString &text)
{
    ReportRun run = plain(text);
    run.italic = true;
    return run;
}

ReportRun ReportRun::inlineCode(const QString &text)
{
    ReportRun run = plain(text);
    run.code = true;
    return run;
}

ReportRun ReportRun::linked(const QString &text, const QString &target)
{
    ReportRun run = plain(text);
    run.link = target;
    return run;
}

ReportRun ReportRun::newLine()
{
    ReportRun run;
    run.lineBreak = true;
    return run;
}

ReportRun ReportRun::dot(const QString &mark)
{
    ReportRun run;
    run.mark = mark;
    return run;
}

ReportBlock ReportBlock::heading(int level, const ReportRuns &runs)
{
    ReportBlock block;
    block.type = ReportBlockType::heading;
    block.level = level;
    block.runs = runs;
    return block;
}

ReportBlock ReportBlock::paragraph(const ReportRuns &runs)
{
    ReportBlock block;
    block.runs = runs;
    return block;
}

ReportBlock ReportBlock::list(bool ordered, const QList<QList<ReportBlock>> &items, int start)
{
    ReportBlock block;
    block.type = ReportBlockType::list;
    block.ordered = ordered;
    block.items = items;
    block.start = start;
    return block;
}

ReportBlock ReportBlock::table(const QList<QList<ReportRuns>> &rows, int headerRows)
{
    ReportBlock block;
    block.type = ReportBlockType::table;
    block.rows = rows;
    block.headerRows = headerRows;
    return block;
}

ReportBlock ReportBlock::code(const QString &text)
{
    ReportBlock block;
    block.type = ReportBlockType::code;
    block.text = text;
    return block;
}

ReportBlock ReportBlock::quote(const QList<ReportBlock> &blocks)
{
    ReportBlock block;
    block.type = ReportBlockType::quote;
    block.blocks = blocks;
    return block;
}

ReportBlock ReportBlock::rule()
{
    ReportBlock block;
    block.type = ReportBlockType::rule;
    return block;
}

ReportBlock ReportBlock::image(const QByteArray &png, double width, double height, const QString &alt)
{
    ReportBlock block;
    block.type = ReportBlockType::image;
    block.png = png;
    block.width = width;
    block.height = height;
    block.alt = alt;
    return block;
}

bool operator==(const ReportBlock &a, const ReportBlock &b)
{
    return a.type == b.type && a.runs == b.runs && a.level == b.level && a.ordered == b.ordered && a.start == b.start &&
           a.items == b.items && a.headerRows == b.headerRows && a.rows == b.rows && a.text == b.text &&
           a.blocks == b.blocks && a.png == b.png && a.width == b.width && a.height == b.height && a.alt == b.alt;
}
