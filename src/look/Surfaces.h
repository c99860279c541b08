#pragma once

#include <QColor>
#include <QPalette>
#include <QString>

class QFrame;
class QWidget;

// The surfaces screens put their content on, beside the cards (look/CardContainer): boxes tinted
// with a status colour, the faint line between a bar and its content, and parts filled with one
// colour of the palette.
namespace Surfaces {

// A frame drawn with `colour` at `opacity` (0 to 1) behind its content, corners rounded by `radius`
// pixels. The object name is the frame's stable name, which its style rule selects, so that the
// fill does not reach the fields inside.
QFrame *tintedBox(const QString &objectName, const QColor &colour, qreal opacity, int radius,
                  QWidget *parent = nullptr);
// Sets or changes the tint of a frame (one made by tintedBox, or a QFrame subclass with a name).
void tint(QFrame *box, const QColor &colour, qreal opacity, int radius);

// A faint horizontal line, one pixel high, between a bar and the content below or above it.
QFrame *separatorLine(QWidget *parent = nullptr);

// Fills a widget with one colour role of its palette, so that it follows a light or dark palette.
void fillBackground(QWidget *widget, QPalette::ColorRole role);

} // namespace Surfaces
