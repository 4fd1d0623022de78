#pragma once

#include "platform/graphics/Geometry.h"

namespace tessarel {

class LMImage;

// The frame of an object drawn in a box of its own (a picture, a sound file):
// its second point is the box's far corner, never nearer the first than the
// box's smallest side, and the box's size follows the second point.
class BoxEdges {
public:
    static void setRight(LMImage& image, Rect& bounds, float x, float minimumSide);
    static void setBottom(LMImage& image, Rect& bounds, float y, float minimumSide);
    // The second point put back at the box's far side.
    static void placeRightFromWidth(LMImage& image, const Rect& bounds);
    static void placeBottomFromHeight(LMImage& image, const Rect& bounds);
};

}  // namespace tessarel
