/*
 * Maps a risk level and a quote's locating status to the palette colours the findings screen uses
 * for them.
 */
#include "findingsview/FindingColours.h"

#include "look/UiStyle.h"

namespace FindingColours {

QColor level(RiskLevel level)
{
    switch (level) {
    case RiskLevel::high:
        return UiStyle::red();
    case RiskLevel::medium:
        return UiStyle::orange();
    case RiskLevel::low:
        return UiStyle::blue();
    case RiskLevel::unknown:
        // unknown, and any value outside the enum, falls through to grey.
        break;
    }
    return UiStyle::grey();
}

QColor status(QuoteStatus status)
{
    switch (status) {
    case QuoteStatus::located:
        return UiStyle::green();
    case QuoteStatus::approximate:
        return UiStyle::orange();
    case QuoteStatus::notFound:
        // notFound, and any value outside the enum, falls through to red.
        break;
    }
    return UiStyle::red();
}

} // namespace FindingColours
