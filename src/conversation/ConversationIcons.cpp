/*
 * Draws the fallback icons of the conversation screen on a transparent 32 by 32 pixmap, using a
 * round-capped pen 2.6 wide in the given colour. Each known symbol name gets its own drawing, and
 * an unknown name yields a transparent, blank icon.
 */
#include "conversation/ConversationIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

using namespace Qt::StringLiterals;

QIcon drawnConversationIcon(const QString &symbolName, const QColor &color)
{
    constexpr int size = 32;
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(color, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // The down arrow is the up arrow turned 180 degrees about the centre (16, 16), so both share
    // one drawing.
    if (symbolName == u"arrow.up"_s || symbolName == u"arrow.down"_s) {
        if (symbolName == u"arrow.down"_s) {
            p.translate(size / 2.0, size / 2.0);
            p.rotate(180);
            p.translate(-size / 2.0, -size / 2.0);
        }
        // A shaft from y 26 up to y 7, with the chevron's tip at (16, 6), just above the shaft's
        // end.
        p.drawLine(QPointF(16, 26), QPointF(16, 7));
        p.drawPolyline(QList<QPointF>{{8, 14}, {16, 6}, {24, 14}});
    } else if (symbolName == u"stop.fill"_s) {
        p.setBrush(color);
        p.drawRoundedRect(QRectF(8, 8, 16, 16), 3, 3);
    } else if (symbolName == u"square.and.pencil"_s) {
        p.drawRoundedRect(QRectF(5, 8, 19, 19), 3, 3);
        p.drawLine(QPointF(13, 19), QPointF(27, 5));
    } else if (symbolName == u"exclamationmark.triangle.fill"_s) {
        QPainterPath triangle;
        triangle.moveTo(16, 4);
        triangle.lineTo(29, 27);
        triangle.lineTo(3, 27);
        triangle.closeSubpath();
        p.setBrush(color);
        p.drawPath(triangle);
        p.setPen(QPen(Qt::white, 2.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(16, 12), QPointF(16, 19));
        p.drawPoint(QPointF(16, 23.5));
    } else if (symbolName == u"sparkle"_s) {
        // Four quadratic curves, each bending through a control point near the centre, give a
        // four-pointed star with hollow sides reaching from 3 to 29 on both axes.
        QPainterPath star;
        star.moveTo(16, 3);
        star.quadTo(17, 15, 29, 16);
        star.quadTo(17, 17, 16, 29);
        star.quadTo(15, 17, 3, 16);
        star.quadTo(15, 15, 16, 3);
        p.setBrush(color);
        p.drawPath(star);
    } else if (symbolName == u"doc.on.doc"_s) {
        p.drawRoundedRect(QRectF(5, 4, 15, 18), 2, 2);
        // The front sheet is filled white so that it hides the outline of the back sheet where the
        // two overlap.
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(12, 10, 15, 18), 2, 2);
    }
    // The painter has to be finished with the pixmap before it is wrapped in the icon.
    p.end();
    return QIcon(pixmap);
}
