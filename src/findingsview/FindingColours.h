#pragma once

#include "findings/Finding.h"
#include "findings/QuoteLocator.h"

#include <QColor>

// The tints of the findings screen, from the look's palette.
namespace FindingColours {

// The level's tint: high red, medium orange, low blue, unrated grey.
QColor level(RiskLevel level);
// Located green, approximate orange, not found red.
QColor status(QuoteStatus status);

} // namespace FindingColours
