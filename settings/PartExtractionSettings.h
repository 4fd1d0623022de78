#pragma once

#include <cstdint>

namespace tessarel {

// The part-extraction panel's choices that the set-up record of an extracted
// part takes: the brace kind of its systems, the one gap used between all its
// staves and systems, and which labels the part keeps (0 and 1 keep the
// source's labels, other values none).
struct PartExtractionSettings {
    int32_t exBraceType = 0;
    float exDistanceBetween = 48.0f;
    int32_t exLabelType = 0;
};

}  // namespace tessarel
