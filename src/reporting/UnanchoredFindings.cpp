#include "reporting/UnanchoredFindings.h"

#include "reporting/XmlText.h"

namespace UnanchoredFindings {

namespace {

QString run(const WordMarkup &word, const QString &text, bool bold, bool large = false)
{
    QString clean = XmlText::withoutForbidden(text);
    clean.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    clean.replace(u'\r', u'\n');
    if (clean.isEmpty())
        return {};
    QString markup = word.open(u"r");
    if (bold || large) {
        markup += word.open(u"rPr");
        if (bold)
            markup += word.empty(u"b") + word.empty(u"bCs");
        if (large)
            markup += word.empty(u"sz", {{u"val", QStringLiteral("28")}}) +
                      word.empty(u"szCs", {{u"val", QStringLiteral("28")}});
        markup += word.close(u"rPr");
    }
    return markup + word.text(clean) + word.close(u"r");
}

} // namespace

QString markup(const WordMarkup &word, const QString &heading, const std::optional<QString> &headingStyle,
               const QList<QStringList> &findings)
{
    if (findings.isEmpty())
        return {};
    QString section = word.open(u"p") + word.open(u"pPr");
    if (headingStyle)
        section += word.empty(u"pStyle", {{u"val", *headingStyle}});
    else
        section += word.empty(u"keepNext");
    // Legal templates often number their headings through the heading style ("5. Payment"):
    // numbering id 0 takes the numbering off this paragraph (Word and LibreOffice both honour
    // it), so the list is not taken for the next clause of the contract.
    section += word.open(u"numPr") + word.empty(u"ilvl", {{u"val", QStringLiteral("0")}}) +
               word.empty(u"numId", {{u"val", QStringLiteral("0")}}) + word.close(u"numPr");
    if (!headingStyle)
        section += word.empty(u"outlineLvl", {{u"val", QStringLiteral("0")}});
    section += word.close(u"pPr") + run(word, heading, !headingStyle, !headingStyle) + word.close(u"p");
    for (const QStringList &paragraphs : findings) {
        for (qsizetype i = 0; i < paragraphs.size(); ++i)
            section += word.open(u"p") + run(word, paragraphs[i], i == 0) + word.close(u"p");
    }
    return section;
}

} // namespace UnanchoredFindings
