/*
 * Converts between the stored seconds since the reference date and the system clock or QDateTime
 * by adding or removing the fixed offset to Unix-epoch seconds.
 */
#include "core/Timestamp.h"

#include <chrono>
#include <cmath>

Timestamp Timestamp::now()
{
    using namespace std::chrono;
    const auto sinceEpoch = duration_cast<microseconds>(system_clock::now().time_since_epoch());
    return {static_cast<double>(sinceEpoch.count()) / 1e6 - referenceDateOffset};
}

Timestamp Timestamp::fromDateTime(const QDateTime &dateTime)
{
    return {static_cast<double>(dateTime.toMSecsSinceEpoch()) / 1000.0 - referenceDateOffset};
}

QDateTime Timestamp::toDateTime() const
{
    // Rounding, not truncating, to whole milliseconds keeps 0.0019 s as 2 ms instead of 1.
    const double msecs = std::round((secondsSinceReferenceDate + referenceDateOffset) * 1000.0);
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(msecs), Qt::UTC);
}
