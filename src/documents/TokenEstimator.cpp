/*
 * Estimates tokens from code points rather than UTF-16 units, so that a character outside the BMP
 * costs one code point, and rounds the quotient itself with ties going to the even integer.
 */
#include "documents/TokenEstimator.h"

#include <cmath>

namespace {

// Ties to even, independent of the floating-point rounding mode of the calling thread.
qint64 roundHalfToEven(double value)
{
    const double floor = std::floor(value);
    const double fraction = value - floor;
    const auto lower = static_cast<qint64>(floor);
    if (fraction > 0.5)
        return lower + 1;
    if (fraction < 0.5)
        return lower;
    // An exact half goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    return (lower % 2 == 0) ? lower : lower + 1;
}

} // namespace

qint64 TokenEstimator::estimateTokens(QStringView text) const
{
    if (text.isEmpty())
        return 0;
    // For example, 19 code points give exactly 5 and 10 code points give 2.63, which rounds to 3.
    const qint64 estimate = roundHalfToEven(static_cast<double>(codePointCount(text)) / 3.8);
    // Up to one code point rounds to 0 (1 / 3.8 is 0.26), so any non-empty text is raised to 1.
    return std::max<qint64>(estimate, 1);
}

qint64 TokenEstimator::codePointCount(QStringView text)
{
    const char16_t *units = text.utf16();
    const qsizetype size = text.size();
    qint64 pairs = 0;
    for (qsizetype i = 0; i + 1 < size; ++i) {
        if (QChar::isHighSurrogate(units[i]) && QChar::isLowSurrogate(units[i + 1])) {
            ++pairs;
            ++i;
        }
    }
    // Only the pairs are subtracted, so a lone surrogate stays counted as one.
    return size - pairs;
}
