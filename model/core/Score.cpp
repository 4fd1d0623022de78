#include "model/core/Score.h"

#include <cmath>

namespace tessarel {

float Score::adjustToPointSize(float y, float size)
{
    const float step = size / 8.0f;
    return step > 0.0f ? std::round(y / step) * step : y;
}

}  // namespace tessarel
