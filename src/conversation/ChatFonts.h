#pragma once

#include <QFont>

// The two type styles the chat rows use beside the body font.
namespace ChatFonts {

// Names and titles: the body font, semibold.
inline QFont emphasis(const QFont &base)
{
    QFont font = base;
    font.setWeight(QFont::DemiBold);
    return font;
}

// Times, previews and notes: a little smaller than the body font.
inline QFont caption(const QFont &base)
{
    QFont font = base;
    font.setPointSizeF(base.pointSizeF() > 0 ? base.pointSizeF() * 0.86 : 8);
    return font;
}

} // namespace ChatFonts
