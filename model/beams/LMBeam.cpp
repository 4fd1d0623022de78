#include "model/beams/LMBeam.h"

#include "platform/archive/ClassRegistry.h"

namespace tessarel {

std::shared_ptr<LMImage> LMBeam::copyWithZone() const
{
    auto copy = std::make_shared<LMBeam>();
    copyDataTo(*copy);
    copyMembersTo(*copy);
    return copy;
}

void LMBeam::registerClass(ClassRegistry& registry)
{
    registry.registerClass<LMBeam>("LMBeam", 0, "LMImage");
}

}  // namespace tessarel
