#pragma once

#include <cstdint>

namespace tessarel {

// Where the second point of a two-point Lumora object stands in time: its
// measure (page), its beat there, its steps, and the span remembered before a
// re-layout (deltaBeat2 in beats, savedWidth in points).
struct LumoraSecondPoint {
    float beatPos2 = 0.0f;
    float deltaBeat2 = 0.0f;
    int32_t measureNum2 = 0;
    int32_t steps2 = 0;
    float savedWidth = 0.0f;
};

}  // namespace tessarel
