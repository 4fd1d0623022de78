#include "model/signs/LMNull.h"

#include "platform/archive/ClassRegistry.h"

namespace tessarel {

std::shared_ptr<LMNull> LMNull::create()
{
    return std::make_shared<LMNull>();
}

std::shared_ptr<LMImage> LMNull::copyWithZone() const
{
    auto copy = std::make_shared<LMNull>();
    copyDataTo(*copy);
    return copy;
}

void LMNull::registerClass(ClassRegistry& registry)
{
    registry.registerClass<LMNull>("LMNull", 0, "LMImage");
}

}  // namespace tessarel
