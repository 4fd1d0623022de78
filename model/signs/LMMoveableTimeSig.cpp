#include "model/signs/LMMoveableTimeSig.h"

#include "platform/archive/ClassRegistry.h"

namespace tessarel {

std::shared_ptr<LMImage> LMMoveableTimeSig::copyWithZone() const
{
    auto copy = std::make_shared<LMMoveableTimeSig>();
    copyDataTo(*copy);
    return copy;
}

void LMMoveableTimeSig::registerClass(ClassRegistry& registry)
{
    registry.registerClass<LMMoveableTimeSig>("LMMoveableTimeSig", 0, "LMTimeSig");
}

}  // namespace tessarel
