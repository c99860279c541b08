#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

class QLabel;
class QWidget;

// The text styles and colours the screens share, derived from the application font and palette
// so that they follow the user's font size and a light or dark palette.
namespace UiStyle {

enum class Text { body, bodySemibold, bodyMedium, headline, subheadline, callout, caption, caption2, title3, title2 };

QFont font(Text style);
// Sets the font of a widget (and keeps it when the application font changes through the style).
void apply(QWidget *widget, Text style);

// Secondary text: the window text faded, readable on the window and on cards alike.
QColor secondary(const QPalette &palette, qreal opacity = 0.62);
QColor accent(const QPalette &palette);
// Whether the palette is a dark one (light text on a dark window).
bool isDark(const QPalette &palette);

QColor orange();
QColor green();
QColor blue();
QColor red();
QColor gray();

// A label in a text style; secondary labels take the faded window text colour.
QLabel *label(const QString &text, Text style, QWidget *parent = nullptr, bool secondaryColour = false);
// Makes a label draw its text in a fixed colour (kept across palette changes).
void setTextColour(QLabel *label, const QColor &colour);

} // namespace UiStyle
