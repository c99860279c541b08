/*
 * Builds the report page's HTML by joining fixed pieces, the palette as CSS custom properties, the
 * tags of the three bundled libraries and the report content, which is serialized as compact JSON
 * and handed to PagePieces::encodedConstant under the name reportJson.
 */
#include "rendering/ReportPage.h"

#include "rendering/BundledScripts.h"
#include "rendering/PagePieces.h"
#include "reporting/ReportColours.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace ReportPage {

namespace {

// The risk marks' dots as the page draws them, from the table the Word writer draws from too.
QJsonObject marksJson()
{
    // Keyed by mark key; each value holds the fill and edge colours, with '#' put before the
    // stored hex digits.
    QJsonObject colours;
    for (const ReportColours::Mark &mark : ReportColours::marks) {
        colours.insert(mark.key.toString(),
                       QJsonObject{{u"fill"_s, QString(u'#' + mark.fill)}, {u"edge"_s, QString(u'#' + mark.edge)}});
    }
    QJsonObject emoji;
    // Maps each emoji, built from its one code point, to the key of the mark it stands for.
    for (const ReportColours::Emoji &sign : ReportColours::emoji)
        emoji.insert(QString::fromUcs4(&sign.codePoint, 1), sign.key.toString());
    QJsonArray words;
    // Each level word goes in as a two-element array [word, key], keeping the table's order.
    for (const ReportColours::LevelWord &word : ReportColours::levelWords)
        words.append(QJsonArray{word.word.toString(), word.key.toString()});
    QJsonArray headers;
    for (const QStringView header : ReportColours::levelHeaderWords)
        headers.append(header.toString());
    return {{u"colours"_s, colours}, {u"emoji"_s, emoji}, {u"levelWords"_s, words}, {u"levelHeaders"_s, headers}};
}

// The report palette as the custom properties the page's style rules draw with (--report-text …),
// from the table the Word styles are written from too.
QString paletteStyle()
{
    QString properties;
    // Each entry pairs a property name with a pointer to a palette member; an entry named text
    // whose colour reads 1a2b3c adds --report-text: #1a2b3c; to the rule.
    for (const ReportColours::PaletteName &entry : ReportColours::paletteNames)
        properties += u"--report-"_s + entry.name + u": #"_s + ReportColours::palette.*entry.colour + u"; "_s;
    return u"    <style>:root { "_s + properties + u"}</style>\n"_s;
}

QString contentJson(const ReportContent &content)
{
    QJsonArray sections;
    for (const ReportSection &section : content.sections) {
        sections.append(QJsonObject{
            {u"kind"_s, section.kind == ReportSection::Kind::diagram ? u"diagram"_s : u"markdown"_s},
            {u"heading"_s, section.heading},
            {u"text"_s, section.text},
        });
    }
    const QJsonObject json{
        {u"lang"_s, content.lang},
        {u"title"_s, content.title},
        {u"details"_s, QJsonArray::fromStringList(content.details)},
        {u"sections"_s, sections},
        {u"marks"_s, marksJson()},
    };
    return QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Compact));
}

} // namespace

QString html(const ReportContent &content, const QString &scriptDirectory)
{
    using PagePieces::piece;
    // The literal line opens renderMarkdown, so markdown-render.html must supply that function's
    // body.
    return PagePieces::head(u"visible"_s) + piece(u"markdown-head.html"_s) + piece(u"report-head.html"_s) +
           paletteStyle() + u"    "_s + BundledScripts::scriptTag(scriptDirectory, BundledScripts::dompurify) +
           u"\n    "_s + BundledScripts::scriptTag(scriptDirectory, BundledScripts::marked) + u"\n    "_s +
           BundledScripts::scriptTag(scriptDirectory, BundledScripts::mermaid) + u'\n' +
           piece(u"report-body-open.html"_s) + PagePieces::encodedConstant(u"reportJson"_s, contentJson(content)) +
           u"        function renderMarkdown(markdown) {\n"_s + piece(u"markdown-render.html"_s) +
           piece(u"report-body-close.html"_s);
}

} // namespace ReportPage
