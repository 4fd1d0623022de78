#include "model/signs/LMMoveableAcc.h"

#include "model/core/Score.h"
#include "model/pages/MSpine.h"
#include "platform/archive/ClassRegistry.h"

namespace tessarel {

Rect LMMoveableAcc::getEraseRect() const
{
    const float ps = pointSize();
    return {x1() - 0.5f * ps, y1() - 0.4f * ps, ps, 0.8f * ps};
}

void LMMoveableAcc::calcOffsets()
{
    // A dragged sign belongs to the measure and the staff it now stands in.
    if (score() != nullptr) {
        score()->checkInSameMeasure(*this);
        setBeatPos(score()->getBeatPosFromXInMeasure(x1(), measureNum()));
    }
    countSteps();
}

std::shared_ptr<LMImage> LMMoveableAcc::copyWithZone() const
{
    auto copy = std::make_shared<LMMoveableAcc>();
    copyDataTo(*copy);
    return copy;
}

void LMMoveableAcc::registerClass(ClassRegistry& registry)
{
    registry.registerClass<LMMoveableAcc>("LMMoveableAcc", 0, "LMDynamics");
}

}  // namespace tessarel
