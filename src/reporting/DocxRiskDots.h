#pragma once

#include "reporting/DocxPackage.h"
#include "reporting/ReportColours.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

// The dots of risk marks in a Word report (see ReportColours): each a small picture in the line
// of text, drawn here, so that no font has to hold the emoji they replace. One picture per colour,
// shared by every dot of that colour.
class DocxRiskDots
{
public:
    // The dot's size on the page, about 6.6 pt: 0.7 em of the 9.5 pt table text, as in the PDF.
    static constexpr qint64 diameterEmu = 84'000;

    explicit DocxRiskDots(DocxParts &parts);

    // The relationship id of the picture for the mark, its media added on first use; nothing for
    // a key ReportColours does not know.
    std::optional<QString> relationship(const QString &key);

    // The PNG of a dot: the fill with a thin ring of the edge colour, on a transparent ground.
    static QByteArray png(const ReportColours::Mark &mark);

private:
    DocxParts &m_parts;
    QHash<QString, QString> m_relationships;
};
