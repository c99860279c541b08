#pragma once

// The magnification of the zoom sheet: steps of 0.2 between 0.5 and 3.0, reset to 1.0.
class MermaidZoom
{
public:
    static constexpr double minimum = 0.5;
    static constexpr double maximum = 3.0;
    static constexpr double step = 0.2;
    static constexpr double initial = 1.0;

    double magnification() const { return m_magnification; }

    // The slider binds here; values outside the range are brought inside it.
    void setMagnification(double value);
    void zoomOut();
    void zoomIn();
    void reset();

private:
    double m_magnification = initial;
};
