#pragma once

#include "document/CustomBlock.h"

namespace tessarel {

// The later block of the custom staff set-up (cCustomBlockExtra): the indent of
// the first system and the abbreviated first and second labels.
struct CustomBlockExtra {
    bool indentFirstSystem = false;
    bool useAbbreviatedLabels = false;
    CustomBlock::Labels thirdLabels {};
    CustomBlock::Labels fourthLabels {};

    void initCustomBlockExtra() { *this = CustomBlockExtra {}; }
};

}  // namespace tessarel
