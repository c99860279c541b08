#pragma once

#include <QDateTime>
#include <compare>

// An absolute point in time with sub-second precision, kept as seconds since
// 2001-01-01T00:00:00 UTC: the form in which history and templates store time, so a value read
// from a file is written back bit for bit.
struct Timestamp {
    // Seconds between the Unix epoch and 2001-01-01T00:00:00 UTC.
    static constexpr double referenceDateOffset = 978307200.0;

    double secondsSinceReferenceDate = 0.0;

    static Timestamp now();
    static Timestamp fromDateTime(const QDateTime &dateTime);
    QDateTime toDateTime() const;

    friend auto operator<=>(const Timestamp &, const Timestamp &) = default;
    friend bool operator==(const Timestamp &, const Timestamp &) = default;
};
