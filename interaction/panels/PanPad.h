#pragma once

#include <string>

#include "platform/graphics/Geometry.h"

namespace tessarel {

// The pan pad without the window: a knob placed on a square pad (its centre
// from 4 to 44 points both ways, y up) for a sound source's left-right and
// front-back place, each shown from 0 to 1, and a height from the panel's
// slider that the pad only passes on. A new pad has the knob centred
// left-right at the top (front) edge.
class PanPad {
public:
    static constexpr double lowest = 4.0;
    static constexpr double highest = 44.0;

    float xPos() const { return m_xPos; }
    float yPos() const { return m_yPos; }
    float zPos() const { return m_zPos; }

    // Both coordinates held to the pad.
    static Point constrainPoint(Point point);
    // The knob at the point, held to the pad.
    void placeKnob(Point point);
    void setHeight(float height) { m_zPos = height; }

    // 0 at the left edge to 1 at the right; 0 at the top edge to 1 at the bottom.
    float leftRight() const;
    float frontBack() const;
    // Two decimals, as the panel's fields show them.
    std::string leftRightText() const;
    std::string frontBackText() const;

private:
    float m_xPos = 24.0f;
    float m_yPos = 44.0f;
    float m_zPos = 0.0f;
};

}  // namespace tessarel
