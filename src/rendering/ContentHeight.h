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
// The tallest a page view gets. The engine draws a view into one GPU texture; far beyond this
// (about 16,000 device pixels on common GPUs and on HiDPI screens) the view stays blank. A page
// taller than this scrolls inside its view instead.
inline constexpr int maximumViewHeight = 8000;

// A positive number (integer or floating point, as the web channel delivers it), else nothing:
// strings, booleans, objects, zero and negative values are ignored.
std::optional<double> positiveNumber(const QVariant &body);

// The view height for a reported content height: at least the floor, at most maximumViewHeight,
// rounded up to whole pixels.
int viewHeight(double contentHeight, int minimum);

// Whether a page of this content height is too tall for its view and must scroll inside it.
bool needsOwnScrolling(double contentHeight);

} // namespace ContentHeight
