#pragma once

#include "look/UiStyle.h"

#include <QFrame>
#include <QPalette>
#include <QWidget>

// Pieces of the chat screen's frame shared by its parts.
namespace ChatChrome {

// A faint horizontal line between the bars and the content.
inline QFrame *separatorLine()
{
    auto *line = new QFrame;
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    QColor grey = UiStyle::grey();
    grey.setAlphaF(0.15f);
    palette.setColor(QPalette::Window, grey);
    line->setPalette(palette);
    return line;
}

// Fills a part with one colour of the palette, so that it follows a light or dark palette.
inline void setBackground(QWidget *widget, QPalette::ColorRole role)
{
    widget->setAutoFillBackground(true);
    widget->setBackgroundRole(role);
}

} // namespace ChatChrome
