#pragma once

#include <QColor>
#include <QString>

class QFrame;
class QLabel;
class QWidget;

// The widgets the settings sheet repeats: tinted rounded boxes and labels in the shared text
// styles (the tints and type sizes themselves are look/UiStyle's).
namespace SheetStyle {

// A frame drawn with `tint` at `opacityPercent` behind its content, corners rounded by
// `radius` pixels. The object name is the frame's stable name (also used by its style rule).
QFrame *makeBox(const QString &objectName, const QColor &tint, int opacityPercent, int radius,
                QWidget *parent = nullptr);

// Sets or changes the tint of such a frame.
void tintBox(QFrame *box, const QColor &tint, int opacityPercent, int radius);

QLabel *headline(const QString &text, QWidget *parent = nullptr);
// Smaller text in the secondary colour, wrapping.
QLabel *caption(const QString &text, QWidget *parent = nullptr);
// Slightly smaller than body text, wrapping.
QLabel *callout(const QString &text, QWidget *parent = nullptr);

void setScaledFont(QWidget *widget, double factor, int weight = -1);
void setSecondaryColour(QWidget *widget);
void setMonospaced(QWidget *widget);

} // namespace SheetStyle
