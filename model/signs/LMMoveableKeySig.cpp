#include "model/signs/LMMoveableKeySig.h"

#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"

namespace tessarel {

std::shared_ptr<LMImage> LMMoveableKeySig::copyWithZone() const
{
    auto copy = std::make_shared<LMMoveableKeySig>();
    copyDataTo(*copy);
    return copy;
}

void LMMoveableKeySig::copyDataTo(LMImage& target) const
{
    LMKeySig::copyDataTo(target);
    if (auto* signature = dynamic_cast<LMMoveableKeySig*>(&target)) {
        signature->m_previousKey = m_previousKey;
    }
}

void LMMoveableKeySig::registerClass(ClassRegistry& registry)
{
    registry.registerClass<LMMoveableKeySig>("LMMoveableKeySig", 0, "LMKeySig");
}

void LMMoveableKeySig::encodeWithCoder(Coder& coder)
{
    LMKeySig::encodeWithCoder(coder);
    if (coder.allowsKeyedCoding()) {
        coder.encodeIntForKey(m_previousKey, "previousKey");
        return;
    }
    coder.encodeValueOfObjCType("i", m_previousKey);
}

void LMMoveableKeySig::initWithCoder(Coder& coder)
{
    LMKeySig::initWithCoder(coder);
    if (coder.allowsKeyedCoding()) {
        m_previousKey = coder.decodeIntForKey("previousKey");
        return;
    }
    coder.decodeValueOfObjCType("i", m_previousKey);
}

}  // namespace tessarel
