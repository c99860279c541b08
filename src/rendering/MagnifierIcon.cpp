/*
 * Paints the magnifier icons with QPainter on a 16-unit grid scaled to the requested size, and
 * puts a 1x and a 2x rendering into one QIcon.
 */
#include "rendering/MagnifierIcon.h"

#include <QPainter>
#include <QPixmap>

namespace MagnifierIcon {

namespace {

QPixmap draw(Sign sign, const QColor &color, int size, qreal ratio)
{
    // The backing store has size×ratio device pixels; with the ratio set, painting still uses
    // logical coordinates from 0 to size.
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // One unit is a sixteenth of the size: at 16 px the ring's radius is 4.8 px, at 32 px it is
    // 9.6 px.
    const qreal unit = size / 16.0;
    QPen pen(color, 1.8 * unit, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(pen);
    const QPointF centre(6.5 * unit, 6.5 * unit);
    painter.drawEllipse(centre, 4.8 * unit, 4.8 * unit);
    painter.drawLine(QPointF(10.1 * unit, 10.1 * unit), QPointF(14.2 * unit, 14.2 * unit));
    // Minus and plus share the horizontal bar; only plus adds the vertical one.
    if (sign != Sign::none)
        painter.drawLine(QPointF(4.3 * unit, 6.5 * unit), QPointF(8.7 * unit, 6.5 * unit));
    if (sign == Sign::plus)
        painter.drawLine(QPointF(6.5 * unit, 4.3 * unit), QPointF(6.5 * unit, 8.7 * unit));
    return pixmap;
}

} // namespace

QIcon icon(Sign sign, const QColor &color, int size)
{
    QIcon result;
    result.addPixmap(draw(sign, color, size, 1.0));
    result.addPixmap(draw(sign, color, size, 2.0));
    return result;
}

} // namespace MagnifierIcon
