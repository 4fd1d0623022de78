#pragma once

#include <cstdint>

namespace tessarel {

// A score's print settings as the program uses them: paper size in points,
// orientation (0 portrait, 1 landscape) and scaling factor. The layout type and
// the two margins travel with the exchange file but are not applied.
struct PrintRecord {
    int32_t orientation = 0;
    float paperWidth = 612.0f;
    float paperHeight = 792.0f;
    float scaleValue = 1.0f;
    int32_t layoutType = 0;
    float topMargin = 18.0f;
    float leftMargin = 18.0f;

    friend bool operator==(const PrintRecord&, const PrintRecord&) = default;
};

}  // namespace tessarel
