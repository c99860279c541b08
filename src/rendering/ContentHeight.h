#pragma once

#include <QVariant>

#include <optional>

// Heights reported by a page ("contentHeight" messages and the scrollHeight read after loading).
namespace ContentHeight {

// The view height the markdown view starts at, its floor, and the floors of the diagram views.
inline constexpr int markdownInitial = 200;
inline constexpr int markdownMinimum = 160;
inline constexpr int inlineDiagramInitial = 288;
inline constexpr int inlineDiagramMinimum = 200;
// The tallest a page view gets. The engine keeps several buffers of the view's full size, so a
// view as tall as a long answer costs hundreds of megabytes (and far beyond 16,000 device pixels it
// stays blank). A page taller than this scrolls inside its view instead.
inline constexpr int maximumViewHeight = 2000;

// A positive number (integer or floating point, as the web channel delivers it), else nothing:
// strings, booleans, objects, zero and negative values are ignored.
std::optional<double> positiveNumber(const QVariant &body);

// The view height for a reported content height: at least the floor, at most maximumViewHeight,
// rounded up to whole pixels.
int viewHeight(double contentHeight, int minimum);

// Whether a page of this content height is too tall for its view and must scroll inside it.
bool needsOwnScrolling(double contentHeight);

} // namespace ContentHeight
