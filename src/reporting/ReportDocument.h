#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

// The content of an exported report as a tree of blocks: what the result page shows, taken
// from its DOM after the one sanitiser ran, so that every export format writes the same thing.
// Plain values, built with the helpers below or read from the page's JSON with fromJson().

// A piece of text with one formatting, a line break, or a risk mark's dot.
struct ReportRun {
    QString text;
    bool bold = false;
    bool italic = false;
    bool code = false;
    // The target of a link around the text; empty for none. Only http, https and mailto
    // targets become links in a written file, anything else stays plain text.
    QString link;
    bool lineBreak = false;
    // A coloured dot the report draws itself, in place of the model's risk emoji: the key of its
    // colour in ReportColours ("red"). A run is either a dot or text.
    QString mark;

    static ReportRun plain(const QString &text);
    static ReportRun strong(const QString &text);
    static ReportRun emphasis(const QString &text);
    static ReportRun inlineCode(const QString &text);
    static ReportRun linked(const QString &text, const QString &target);
    static ReportRun newLine();
    static ReportRun dot(const QString &mark);

    friend bool operator==(const ReportRun &, const ReportRun &) = default;
};

using ReportRuns = QList<ReportRun>;

enum class ReportBlockType { heading, paragraph, list, table, code, quote, rule, image };

// One block; which fields count depends on the type.
struct ReportBlock {
    ReportBlockType type = ReportBlockType::paragraph;
    ReportRuns runs; // heading, paragraph
    int level = 1;   // heading, 1..6

    bool ordered = false;            // list
    int start = 1;                   // list: the first number of an ordered list
    QList<QList<ReportBlock>> items; // list: each item holds blocks, nested lists among them

    int headerRows = 0;            // table: how many rows from the top are header rows
    QList<QList<ReportRuns>> rows; // table: rows of cells

    QString text; // code: lines separated by '\n'

    QList<ReportBlock> blocks; // quote

    // image: the PNG, drawn at twice the size it is shown at; width and height are the CSS
    // pixels to show it at (0 when unknown: half the PNG's own size then).
    QByteArray png;
    double width = 0;
    double height = 0;
    QString alt;

    static ReportBlock heading(int level, const ReportRuns &runs);
    static ReportBlock paragraph(const ReportRuns &runs);
    static ReportBlock list(bool ordered, const QList<QList<ReportBlock>> &items, int start = 1);
    static ReportBlock table(const QList<QList<ReportRuns>> &rows, int headerRows = 1);
    static ReportBlock code(const QString &text);
    static ReportBlock quote(const QList<ReportBlock> &blocks);
    static ReportBlock rule();
    static ReportBlock image(const QByteArray &png, double width, double height, const QString &alt);

    // Field by field; written out because the type holds lists of itself.
    friend bool operator==(const ReportBlock &a, const ReportBlock &b);
};

struct ReportDocument {
    QString lang = QStringLiteral("en-US"); // "zh-CN" or "en-US"
    QString title;
    QList<ReportBlock> blocks;

    // Reads the page's JSON form:
    //   {"lang", "title", "blocks": [{"type": "heading"|"paragraph"|"list"|"table"|"code"|"quote"|
    //    "rule"|"image", ...}]}
    // A run is {"text", "bold", "italic", "code", "link"}, {"break": true} or {"mark": key}; a mark
    // whose key ReportColours does not know is dropped.
    // Unknown block types, and values of the wrong type, are skipped; numbers are clamped to
    // what they can mean (heading levels 1..6, sizes positive); nesting deeper than
    // maxNestingDepth is dropped. Never fails: bad input gives less content.
    static ReportDocument fromJson(const QJsonObject &json);

    static constexpr int maxNestingDepth = 32;

    friend bool operator==(const ReportDocument &, const ReportDocument &) = default;
};
