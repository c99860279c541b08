/*
 * Derives fonts, fixed colours and ready-made labels from the application font and palette. Every
 * text style scales the application font's point size and sets a weight. monospaced, apply and
 * label build on font(), and wrappingLabel builds on label, so a change to one style carries
 * through all of them.
 */
#include "look/UiStyle.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLabel>

namespace UiStyle {

QFont font(Text style)
{
    QFont font = QApplication::font();
    // A font sized in pixels reports a point size of -1, so 10 points stands in as the base in
    // that case.
    const qreal base = font.pointSizeF() > 0 ? font.pointSizeF() : 10.0;
    // Changes the captured copy and returns it; only one case runs, so no style sees another's
    // changes. For example, with a base of 10, caption gives 8.6 points at normal weight.
    auto sized = [&](qreal factor, QFont::Weight weight) {
        font.setPointSizeF(base * factor);
        font.setWeight(weight);
        return font;
    };
    switch (style) {
    case Text::body:
        return sized(1.0, QFont::Normal);
    case Text::bodySemibold:
        return sized(1.0, QFont::DemiBold);
    case Text::bodyMedium:
        return sized(1.0, QFont::Medium);
    case Text::headline:
        return sized(1.0, QFont::DemiBold);
    case Text::subheadline:
        return sized(0.93, QFont::Normal);
    case Text::callout:
        return sized(0.96, QFont::Normal);
    case Text::caption:
        return sized(0.86, QFont::Normal);
    case Text::caption2:
        return sized(0.8, QFont::Normal);
    case Text::title3:
        return sized(1.3, QFont::DemiBold);
    case Text::title2:
        return sized(1.5, QFont::DemiBold);
    }
    // Reached only for a value outside the enumerators; it returns the application font at its own
    // size.
    return font;
}

QFont monospaced(Text style)
{
    const QFont styled = font(style);
    // Only the family comes from the system fixed font; size and weight are copied from the text
    // style.
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPointSizeF(styled.pointSizeF());
    fixed.setWeight(styled.weight());
    return fixed;
}

void apply(QWidget *widget, Text style)
{
    widget->setFont(font(style));
}

QColor grey()
{
    return QColor(128, 128, 128);
}

QColor blue()
{
    return QColor(0, 122, 255);
}

QColor green()
{
    return QColor(40, 167, 69);
}

QColor orange()
{
    return QColor(230, 126, 34);
}

QColor red()
{
    return QColor(220, 53, 69);
}

QColor secondary(const QPalette &palette, qreal opacity)
{
    QColor colour = palette.color(QPalette::WindowText);
    colour.setAlphaF(opacity);
    return colour;
}

QColor accent(const QPalette &palette)
{
    return palette.color(QPalette::Highlight);
}

bool isDark(const QPalette &palette)
{
    return palette.color(QPalette::Window).lightnessF() < 0.5;
}

QLabel *label(const QString &text, Text style, QWidget *parent, bool secondaryColour)
{
    auto *created = new QLabel(text, parent);
    apply(created, style);
    // Plain text, so markup in the given text is shown as written and not rendered.
    created->setTextFormat(Qt::PlainText);
    if (secondaryColour)
        created->setForegroundRole(QPalette::PlaceholderText);
    return created;
}

QLabel *wrappingLabel(const QString &text, Text style, QWidget *parent, bool secondaryColour)
{
    QLabel *created = label(text, style, parent, secondaryColour);
    created->setWordWrap(true);
    return created;
}

void setTextColour(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    // Both roles are set so the colour applies to labels (WindowText) and to editable widgets
    // (Text).
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    widget->setPalette(palette);
}

QFont emphasis(const QFont &base)
{
    QFont font = base;
    font.setWeight(QFont::DemiBold);
    return font;
}

QFont smaller(const QFont &base)
{
    QFont font = base;
    // A pixel-sized base has no point size, so a fixed 8 points is used instead of 86 percent.
    font.setPointSizeF(base.pointSizeF() > 0 ? base.pointSizeF() * 0.86 : 8);
    return font;
}

} // namespace UiStyle
