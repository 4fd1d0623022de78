#pragma once

#include <array>

#include "layout/CustomBlock.h"

namespace tessarel {

// The later additions to the set-up: the indent of the score's first system,
// the switch to abbreviated labels after it, and the fixed-width abbreviated
// labels of the older form (kept for the score file).
struct CustomBlockExtra {
    static constexpr std::size_t labelCount = 80;
    // The staves of the system that begins with measure 0 start this far right.
    static constexpr float firstSystemIndent = 54.0f;
    bool indentFirstSystem = false;
    bool useAbbreviatedLabels = false;
    CustomBlock::Labels thirdLabels {};
    CustomBlock::Labels fourthLabels {};
};

}  // namespace tessarel
