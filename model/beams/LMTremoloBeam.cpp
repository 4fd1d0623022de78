/*
 * Replaces the parts of a run that would ask a beam group, which a tremolo beam lacks, and copies
 * to its own type.
 */
#include "model/beams/LMTremoloBeam.h"

#include <algorithm>

#include "model/core/LMImage.h"
#include "platform/archive/ClassRegistry.h"
#include "settings/Preferences.h"

namespace tessarel {

void LMTremoloBeam::setEndNote(LMImage* member)
{
    // A tremolo beam has no partial side to decide.
    setEndMemberOnly(member);
}

float LMTremoloBeam::beamHeight() const
{
    if (startNote() == nullptr)
        return 0.0f;
    return static_cast<float>(numBeams() - 1) * startNote()->preferences().beamSpacing() * startNote()->pointSize();
}

Rect LMTremoloBeam::getEraseRect() const
{
    // Half a point size is added at each side, a quarter above and below. At size 24, x 100 to 160
    // and y 50 to 44 give left 88, low 38, width 84 and height 18.
    const float p = startNote() != nullptr ? startNote()->pointSize() : 24.0f;
    const double left = x1() - p / 2.0f;
    const double low = std::min(y1(), y2()) - p / 4.0f;
    const double high = std::max(y1(), y2()) + p / 4.0f;
    return {left, low, static_cast<double>(x2() - x1()) + p, high - low};
}

std::shared_ptr<LMSubBeam> LMTremoloBeam::copyWithZone() const
{
    auto copy = std::make_shared<LMTremoloBeam>();
    copyDataTo(*copy);
    return copy;
}

void LMTremoloBeam::registerClass(ClassRegistry& registry)
{
    registry.registerClass<LMTremoloBeam>("LMTremoloBeam", 0, "LMSubBeam");
}

}  // namespace tessarel
