#pragma once

#include <cstdint>

#include "editing/clipboard/EditorPaste.h"
#include "platform/graphics/Geometry.h"

namespace tessarel {

class Canvas;
class Drawer;

// The spatial-time settings view without the window: the four fields placing
// the free-standing time signatures of spatial scores (font size; the x
// offset, height and barline offset in their steppers' units) and what the
// paste reads from them: the height above the staff is 2 x the height field
// + 4 staff steps, the x offsets 3 points a unit. Its picture shows 4/4 at
// those values over a staff of size 24 whose bottom line lies at y 24, beside
// a grey reference line at x 160, a note and a barline.
class SpatialTimeFields {
public:
    float fontSizeOutlet = 24.0f;
    int32_t offsetXOutlet = -4;
    int32_t offsetYOutlet = 6;
    int32_t barlineOutlet = -4;

    float fontSize() const { return fontSizeOutlet; }
    int32_t stepsAbove() const { return 2 * offsetYOutlet + 4; }
    float tsXOffset() const { return 3.0f * static_cast<float>(offsetXOutlet); }
    float barlineXOffset() const { return 3.0f * static_cast<float>(barlineOutlet); }
    // The settings as the spatial paste takes them.
    SpatialTimeView settings() const { return {fontSize(), stepsAbove(), tsXOffset(), barlineXOffset()}; }

    // Where the picture puts the time signature and the barline.
    Point timeSignatureAt() const
    {
        return {3.0 * offsetXOutlet + 160.0, 6.0 * offsetYOutlet + 36.0};
    }
    double barlineX() const { return 3.0 * barlineOutlet + 160.0; }
    void draw(Drawer& drawer, Canvas& canvas, const Rect& bounds) const;
};

}  // namespace tessarel
