#include "model/signs/LMArticulation.h"

#include "platform/archive/ClassRegistry.h"

namespace tessarel {

std::shared_ptr<LMArticulation> LMArticulation::create(int32_t routineCode)
{
    auto sign = std::make_shared<LMArticulation>();
    sign->setRoutineCode(routineCode);
    return sign;
}

std::shared_ptr<LMImage> LMArticulation::copyWithZone() const
{
    auto copy = std::make_shared<LMArticulation>();
    copyDataTo(*copy);
    copy->m_noteAssoc = m_noteAssoc;
    return copy;
}

void LMArticulation::registerClass(ClassRegistry& registry)
{
    registry.registerClass<LMArticulation>("LMArticulation", 0, "LMImage");
}

}  // namespace tessarel
