/*
 * Builds and styles the plain frames that screens put their content on. The tinted box is painted
 * by a style sheet rule that selects it by object name, while the separator line and filled
 * backgrounds are painted through the widget palette instead.
 */
#include "look/Surfaces.h"

#include "look/UiStyle.h"

#include <QFrame>

using namespace Qt::StringLiterals;

namespace Surfaces {

QFrame *tintedBox(const QString &objectName, const QColor &colour, qreal opacity, int radius, QWidget *parent)
{
    auto *box = new QFrame(parent);
    // The name must be set before tint runs, because tint builds its style rule from objectName().
    box->setObjectName(objectName);
    tint(box, colour, opacity, radius);
    return box;
}

// The rule takes alpha as 0 to 255, so an opacity of 0.15 becomes qRound(38.25) = 38. Calling it
// again replaces the frame's whole style sheet.
void tint(QFrame *box, const QColor &colour, qreal opacity, int radius)
{
    // Selected by name: a bare QFrame rule would fill every frame inside too (line edits, labels).
    box->setStyleSheet(
        u"QFrame#%1 { background-color: rgba(%2, %3, %4, %5); border-radius: %6px; }"_s.arg(box->objectName())
            .arg(colour.red())
            .arg(colour.green())
            .arg(colour.blue())
            .arg(qRound(255 * opacity))
            .arg(radius));
}

QFrame *separatorLine(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFixedHeight(1);
    // Without auto fill the frame paints no background, and the Window colour set below would not
    // show.
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    QColor grey = UiStyle::grey();
    grey.setAlphaF(0.15f);
    palette.setColor(QPalette::Window, grey);
    line->setPalette(palette);
    return line;
}

void fillBackground(QWidget *widget, QPalette::ColorRole role)
{
    widget->setAutoFillBackground(true);
    widget->setBackgroundRole(role);
}

} // namespace Surfaces
