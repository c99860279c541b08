#include "rendering/MermaidZoom.h"

#include <algorithm>
#include <cmath>

namespace {

// Repeated steps of 0.2 drift in binary floating point (1.0 - 0.2 - 0.2 is 0.6000000000000001);
// keeping two decimals makes the limits and the "100%" reset compare exactly.
double tidy(double value)
{
    return std::round(value * 100.0) / 100.0;
}

} // namespace

void MermaidZoom::setMagnification(double value)
{
    if (std::isnan(value))
        return;
    m_magnification = std::clamp(value, minimum, maximum);
}

void MermaidZoom::zoomOut()
{
    m_magnification = std::max(tidy(m_magnification - step), minimum);
}

void MermaidZoom::zoomIn()
{
    m_magnification = std::min(tidy(m_magnification + step), maximum);
}

void MermaidZoom::reset()
{
    m_magnification = initial;
}
