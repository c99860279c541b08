#pragma once

#include <QIcon>

// The magnifying-glass icons of the diagram controls ("magnifyingglass", "plus.magnifyingglass",
// "minus.magnifyingglass"), drawn in the palette's text colour so they follow the theme.
namespace MagnifierIcon {

enum class Sign { none, plus, minus };

QIcon icon(Sign sign, const QColor &color, int size = 16);

} // namespace MagnifierIcon
