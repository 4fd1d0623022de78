#pragma once

#include "platform/graphics/Geometry.h"

namespace tessarel {

class LMBeam;
class LMImage;

// Objects' extended erase rectangles over a list, each also kept as the
// object's bounds, as LMImage::getExtendedEraseRect does. A beamed note's or
// rest's rectangle is its whole group's: members of one group listed one after
// another share the group's rectangle, measured once rather than once a member
// (a select-all would measure each group as many times as it has members).
// Between two calls nothing may change the objects.
class ExtendedAreas {
public:
    Rect of(LMImage& image);

private:
    // The group's rectangle (LMBeam::getGroupEraseRect), kept for the next member.
    Rect groupOf(const LMBeam& beam);

    const LMBeam* m_beam = nullptr;
    Rect m_group;
};

}  // namespace tessarel
