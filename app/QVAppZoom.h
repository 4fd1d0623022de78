#pragma once

#include <cstdint>

#include "interaction/display/PageDisplay.h"

namespace tessarel {

// The zoom steps of the window menu, through the scale menu's fixed scales.
inline float qvAppNextScale(float scale, int direction)
{
    if (direction > 0) {
        for (int32_t item = 0; item < PageDisplay::scaleMenuCount; ++item) {
            if (PageDisplay::scaleConvert(item) > scale)
                return PageDisplay::scaleConvert(item);
        }
        return scale;
    }
    for (int32_t item = PageDisplay::scaleMenuCount - 1; item >= 0; --item) {
        if (PageDisplay::scaleConvert(item) < scale)
            return PageDisplay::scaleConvert(item);
    }
    return scale;
}

}  // namespace tessarel
