/*
 * Clones a bank change through the inherited copyDataTo and registers it for archives with
 * LMPatchChange as its parent class.
 */
#include "model/signs/LMBankChange.h"

#include "platform/archive/ClassRegistry.h"

namespace tessarel {

std::shared_ptr<LMImage> LMBankChange::copyWithZone() const
{
    auto copy = std::make_shared<LMBankChange>();
    copyDataTo(*copy);
    return copy;
}

void LMBankChange::registerClass(ClassRegistry& registry)
{
    registry.registerClass<LMBankChange>("LMBankChange", 0, "LMPatchChange");
}

}  // namespace tessarel
