#pragma once

#include <QColor>
#include <QIcon>
#include <QPalette>
#include <QString>

// The screens name their icons by the symbol names of the design ("plus", "trash", "gear", ...).
// One table maps each name to a file of the bundled Lucide set; the icons are drawn from the SVG
// at whatever size and pixel ratio is asked for, in a colour taken from the palette when they are
// painted, so they stay sharp on high-DPI screens and readable in light and dark palettes.
namespace Icons {

// The resource path of the SVG behind a symbol name; empty for a name the table lacks.
QString fileFor(const QString &symbol);
// Every symbol name of the table.
QStringList symbols();

// Tinted with a role of the application palette (the disabled group for disabled icons).
QIcon icon(const QString &symbol, QPalette::ColorRole role = QPalette::WindowText);
// Tinted with one fixed colour (white on an accent circle, orange for a warning).
QIcon icon(const QString &symbol, const QColor &color);
// A pixmap of the icon for a label: size in device-independent pixels, drawn at ratio dpr.
QPixmap pixmap(const QString &symbol, const QColor &color, int size, qreal dpr);

} // namespace Icons
