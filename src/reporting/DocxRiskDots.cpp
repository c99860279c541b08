/*
 * Draws one PNG dot per mark key and adds it to the parts on first request. relationship() returns
 * a cached id, or looks up the mark, appends its picture as mark-<key>.png with an image
 * relationship to media/, and caches the new id. The parts are held by reference and must outlive
 * this object.
 */
#include "reporting/DocxRiskDots.h"

#include "reporting/OoxmlNames.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

// Pixels across: sharp at 7 pt up to about 600 dpi.
constexpr int pixels = 64;

QColor colour(QStringView rrggbb)
{
    return QColor(u'#' + rrggbb.toString());
}

} // namespace

DocxRiskDots::DocxRiskDots(DocxParts &parts)
    : m_parts(parts)
{}

std::optional<QString> DocxRiskDots::relationship(const QString &key)
{
    if (const auto found = m_relationships.constFind(key); found != m_relationships.cend())
        return *found;
    const ReportColours::Mark *mark = ReportColours::mark(key);
    if (!mark)
        return std::nullopt;
    const QString name = u"mark-"_s + key + u".png"_s;
    m_parts.media.append({name, png(*mark)});
    const QString id = m_parts.relationships.add(OoxmlNames::imageType, u"media/"_s + name);
    m_relationships.insert(key, id);
    return id;
}

QByteArray DocxRiskDots::png(const ReportColours::Mark &mark)
{
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // The ring is 64 / 16 = 4 px wide; the circle is inset by half of it so the stroke,
        // centred on the outline, stays inside the image.
        constexpr double ring = pixels / 16.0;
        painter.setPen(QPen(colour(mark.edge), ring));
        painter.setBrush(colour(mark.fill));
        painter.drawEllipse(QRectF(ring / 2, ring / 2, pixels - ring, pixels - ring));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}
