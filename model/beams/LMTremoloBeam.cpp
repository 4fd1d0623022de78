#include "model/beams/LMTremoloBeam.h"

#include "platform/archive/ClassRegistry.h"

namespace tessarel {

std::shared_ptr<LMImage> LMTremoloBeam::copyWithZone() const
{
    auto copy = std::make_shared<LMTremoloBeam>();
    copyDataTo(*copy);
    copy->m_startNote = m_startNote;
    copy->m_endNote = m_endNote;
    return copy;
}

void LMTremoloBeam::registerClass(ClassRegistry& registry)
{
    registry.registerClass<LMTremoloBeam>("LMTremoloBeam", 0, "LMImage");
}

}  // namespace tessarel
