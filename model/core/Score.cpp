/*
 * Snaps a y value to a staff-size grid and finds where a beat stands on the page.
 */
#include "model/core/Score.h"

#include <cmath>

#include "model/pages/MSpine.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"

namespace tessarel {

float Score::adjustToPointSize(float y, float size)
{
    // Size 32 gives a step of 4, so y 10.5 becomes 12; a size of zero or less leaves y unchanged.
    const float step = size / 8.0f;
    return step > 0.0f ? std::round(y / step) * step : y;
}

Point Score::getLinkPoint(int32_t measure, float beat) const
{
    const MSpine* spine = spineFromMeasure(measure);
    const System* system = findSystemFromMeasure(measure);
    if (spine == nullptr || system == nullptr || system->staffList().empty())
        return {};
    const LMStaff& top = *system->staffList().front();
    return {top.x1() + spine->getBeatPos(beat), top.topLine()};
}

}  // namespace tessarel
