#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

class QLabel;
class QWidget;

// The one look of the screens: text styles, colours and the status tints, derived from the
// application font and palette so that they follow the user's font size and a light or dark
// palette. (Icons are look/Icons; texts that follow the language, look/LanguageTexts.)
namespace UiStyle {

enum class Text { body, bodySemibold, bodyMedium, headline, subheadline, callout, caption, caption2, title3, title2 };

QFont font(Text style);
// The fixed-width font at a text style's size and weight: addresses, model names, keys.
QFont monospaced(Text style);
// Sets the font of a widget (and keeps it when the application font changes through the style).
void apply(QWidget *widget, Text style);

// The status tints (rows, boxes, badges, warnings): the same in light and dark palettes.
QColor grey();
QColor blue();
QColor green();
QColor orange();
QColor red();

// The text colour of one widget (a warning in orange, a confirmation in green).
void setTextColour(QWidget *widget, const QColor &colour);

// Beside a base font (a list row's): names and titles in semibold; times, previews and notes a
// little smaller.
QFont emphasis(const QFont &base);
QFont smaller(const QFont &base);

// Secondary text: the window text faded, readable on the window and on cards alike.
QColor secondary(const QPalette &palette, qreal opacity = 0.62);
QColor accent(const QPalette &palette);
// Whether the palette is a dark one (light text on a dark window).
bool isDark(const QPalette &palette);

// A label in a text style; secondary labels take the faded window text colour.
QLabel *label(const QString &text, Text style, QWidget *parent = nullptr, bool secondaryColour = false);
// The same for running text (a note, an explanation, a message): it wraps at the label's width.
QLabel *wrappingLabel(const QString &text, Text style, QWidget *parent = nullptr, bool secondaryColour = false);

} // namespace UiStyle
