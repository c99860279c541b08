#pragma once

#include <QString>

#include <ostream>

// Failure messages show text as text, not as a list of UTF-16 units.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
