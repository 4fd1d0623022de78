#include "model/signs/LMClef.h"

#include "platform/archive/ClassRegistry.h"

namespace tessarel {

std::shared_ptr<LMImage> LMClef::copyWithZone() const
{
    auto copy = std::make_shared<LMClef>();
    copyDataTo(*copy);
    return copy;
}

void LMClef::registerClass(ClassRegistry& registry)
{
    registry.registerClass<LMClef>("LMClef", 0, "LMImage");
}

}  // namespace tessarel
