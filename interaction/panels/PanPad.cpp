/*
 * Holds a knob inside a square pad and turns its position into two fractions, with their text
 * computed afresh from the stored position at each call.
 */
#include "interaction/panels/PanPad.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tessarel {
namespace {

double held(double value)
{
    // A position that is not a number goes to the pad's middle, not through it.
    return std::isnan(value) ? (PanPad::lowest + PanPad::highest) / 2.0 : std::clamp(value, PanPad::lowest, PanPad::highest);
}

std::string twoDecimals(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
    return text;
}

}  // namespace

Point PanPad::constrainPoint(Point point)
{
    return {held(point.x), held(point.y)};
}

void PanPad::placeKnob(Point point)
{
    const Point knob = constrainPoint(point);
    m_xPos = static_cast<float>(knob.x);
    m_yPos = static_cast<float>(knob.y);
}

// The pad's travel is 40 points, so a knob at x 24 gives 0.5.
float PanPad::leftRight() const
{
    return (m_xPos - 4.0f) / 40.0f;
}

// Measured down from the top edge because y grows upwards: y 34 gives 0.25.
float PanPad::frontBack() const
{
    return (44.0f - m_yPos) / 40.0f;
}

std::string PanPad::leftRightText() const
{
    return twoDecimals(leftRight());
}

std::string PanPad::frontBackText() const
{
    return twoDecimals(frontBack());
}

}  // namespace tessarel
