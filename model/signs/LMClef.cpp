#include "model/signs/LMClef.h"

#include "model/staves/LMStaff.h"
#include "platform/archive/ClassRegistry.h"

namespace tessarel {

Rect LMClef::getEraseRect() const
{
    const float size = pointSize();
    const float bottom = staffAssoc() != nullptr ? staffAssoc()->bottomLine() : y1();
    return {x1() - 0.1f * size, bottom - 0.75f * size, 1.0f * size, 2.5f * size};
}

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
