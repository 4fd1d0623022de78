#pragma once

#include <cstdint>

namespace tessarel {

// One barline in the velocity editor: the measure it ends and its time in
// beats from the first edited note.
struct VelocityMeasure {
    int32_t measureNum = 0;
    float xLoc = 0.0f;

    static VelocityMeasure initWithMeasureBeatPos(int32_t measure, float time) { return {measure, time}; }
};

}  // namespace tessarel
