#pragma once

#include <cstdint>

namespace tessarel {

// The part-extraction panel's choices that the set-up record of an extracted
// part takes: the brace kind of its systems, the one gap used between all its
// staves and systems, which labels the part keeps (0 and 1 keep the
// source's labels, other values none) and how much music a system holds.
struct PartExtractionSettings {
    int32_t exBraceType = 0;
    float exDistanceBetween = 48.0f;
    int32_t exLabelType = 0;
    // Notes and rests a system of 540 points at point size 24 holds; the part's
    // systems take measures until they hold that many.
    double exDensity = 0.0;
    bool exCompressRests = false;
    // The fewest objects a measure counts for when the systems are filled
    // (an empty measure still takes room); an empty measure counts 1 when its
    // rests are to be compressed.
    int32_t emptyMeasures = 0;
};

}  // namespace tessarel
