#pragma once

#include "platform/graphics/Geometry.h"

namespace tessarel {

// The settings of one print job or page setup, toolkit-free: the paper, where
// the page goes on it and at what scale. Lengths in points; the paper size is
// as it lies (a landscape sheet is wider than high).
struct PrintInfo {
    enum class Orientation { Portrait, Landscape };

    Size paperSize {612.0, 792.0};
    Orientation orientation = Orientation::Portrait;
    double leftMargin = 0.0;
    double rightMargin = 0.0;
    double topMargin = 0.0;
    double bottomMargin = 0.0;
    bool horizontallyCentered = true;
    bool verticallyCentered = true;
    // 1 prints at the page's own size; a job always carries one.
    double scalingFactor = 1.0;
    // The pages asked for, from 1; 0 for "from the first" and "to the last".
    int firstPage = 0;
    int lastPage = 0;
};

}  // namespace tessarel
