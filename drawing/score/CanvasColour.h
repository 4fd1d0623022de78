#pragma once

#include "platform/Colour.h"
#include "platform/graphics/Geometry.h"

namespace tessarel {

// Score objects keep colours as the archives do; the canvas takes plain RGBA.
inline Color canvasColor(const Colour& colour)
{
    return {colour.red(), colour.green(), colour.blue(), colour.alpha()};
}

}  // namespace tessarel
