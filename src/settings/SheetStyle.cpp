/*
 * Builds the settings sheet's recurring widgets: named frames tinted by a style rule of their own,
 * and labels whose fonts are scaled from their current font and whose colour is blended from their
 * palette. makeBox creates the frame and hands it to tintBox, so a later re-tint only rewrites the
 * same name-scoped rule. headline, caption and callout each create a wrapping QLabel and adjust it
 * through setScaledFont; caption also applies setSecondaryColour.
 */
#include "settings/SheetStyle.h"

#include "look/UiStyle.h"

#include <QFontDatabase>
#include <QFrame>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace SheetStyle {

QFrame *makeBox(const QString &objectName, const QColor &tint, int opacityPercent, int radius, QWidget *parent)
{
    auto *box = new QFrame(parent);
    box->setObjectName(objectName);
    tintBox(box, tint, opacityPercent, radius);
    return box;
}

// The percentage becomes an alpha of 0 to 255, rounded: 8 percent gives qRound(20.4) = 20, and 100
// gives 255. The frame's object name must already be set, or the rule selects nothing.
void tintBox(QFrame *box, const QColor &tint, int opacityPercent, int radius)
{
    // Selected by name, so the rule does not reach the fields inside.
    box->setStyleSheet(
        u"QFrame#%1 { background-color: rgba(%2, %3, %4, %5); border-radius: %6px; }"_s.arg(box->objectName())
            .arg(tint.red())
            .arg(tint.green())
            .arg(tint.blue())
            .arg(qRound(255 * opacityPercent / 100.0))
            .arg(radius));
}

void setScaledFont(QWidget *widget, double factor, int weight)
{
    // A font is sized either in points or in pixels, and pointSizeF is not positive for a
    // pixel-sized one. That case scales the pixel size and keeps at least 1: 13 px at 0.88 gives
    // 11.
    QFont font = widget->font();
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * factor);
    else
        font.setPixelSize(qMax(1, qRound(font.pixelSize() * factor)));
    // The default weight of -1 leaves the current weight as it is.
    if (weight >= 0)
        font.setWeight(QFont::Weight(weight));
    widget->setFont(font);
}

void setSecondaryColour(QWidget *widget)
{
    // Half way between the text and the background reads as secondary in light and dark palettes.
    const QPalette palette = widget->palette();
    const QColor text = palette.color(QPalette::WindowText);
    const QColor background = palette.color(QPalette::Window);
    // The mix is three parts text to two parts background, per channel: black text on white gives
    // 102 in each channel.
    UiStyle::setTextColour(widget, QColor((text.red() * 3 + background.red() * 2) / 5,
                                          (text.green() * 3 + background.green() * 2) / 5,
                                          (text.blue() * 3 + background.blue() * 2) / 5));
}

void setMonospaced(QWidget *widget)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // The widget's point size carries over. A pixel-sized widget has no point size, so it gets the
    // fixed font's own size.
    font.setPointSizeF(widget->font().pointSizeF() > 0 ? widget->font().pointSizeF() : font.pointSizeF());
    widget->setFont(font);
}

QLabel *headline(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // A factor of 1.0 keeps the size; only the weight changes.
    setScaledFont(label, 1.0, QFont::DemiBold);
    label->setWordWrap(true);
    return label;
}

QLabel *caption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    setScaledFont(label, 0.88);
    setSecondaryColour(label);
    label->setWordWrap(true);
    return label;
}

QLabel *callout(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    setScaledFont(label, 0.95);
    label->setWordWrap(true);
    return label;
}

} // namespace SheetStyle
