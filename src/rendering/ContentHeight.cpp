/*
 * Turns the heights a page reports into view sizes, capped at maximumViewHeight, and tells when a
 * page must scroll inside its view.
 */
#include "rendering/ContentHeight.h"

#include <algorithm>
#include <cmath>

namespace ContentHeight {

std::optional<double> positiveNumber(const QVariant &body)
{
    double value = 0;
    switch (body.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        value = body.toDouble();
        break;
    default:
        return std::nullopt;
    }
    // NaN, infinities and zero are refused, like a value that is not a number.
    if (!std::isfinite(value) || value <= 0)
        return std::nullopt;
    return value;
}

int viewHeight(double contentHeight, int minimum)
{
    // Capped before rounding up: 1234.2 gives 1235, 2500 gives 2000, and 90 with a floor of 160
    // gives 160.
    const double pixels = std::ceil(std::min(contentHeight, double(maximumViewHeight)));
    return std::max(static_cast<int>(pixels), minimum);
}

bool needsOwnScrolling(double contentHeight)
{
    // Rounded up as viewHeight rounds, so 2000.3 needs 2001 pixels and scrolls.
    return std::ceil(contentHeight) > maximumViewHeight;
}

} // namespace ContentHeight
