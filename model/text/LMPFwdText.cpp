/*
 * Sets up an action text that starts with a fixed duration, and supplies its copying and its
 * registration as a kind of LMFwdText.
 */
#include "model/text/LMPFwdText.h"

#include "platform/archive/ClassRegistry.h"

namespace tessarel {

LMPFwdText::LMPFwdText()
{
    setRoutineCode(pFwdTextCode);
    setFwdDuration(createdDuration);
}

std::shared_ptr<LMImage> LMPFwdText::copyWithZone() const
{
    auto copy = std::make_shared<LMPFwdText>();
    copyDataTo(*copy);
    return copy;
}

void LMPFwdText::registerClass(ClassRegistry& registry)
{
    registry.registerClass<LMPFwdText>("LMPFwdText", 0, "LMFwdText");
}

}  // namespace tessarel
