#include "model/signs/LMTimeSig.h"

#include "model/staves/LMStaff.h"
#include "model/signs/Signatures.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"

namespace tessarel {

void LMTimeSig::setOffset(const System* system)
{
    (void)system;
    LMSignature::setOffset();
}

float LMTimeSig::timeSigWidth() const
{
    return signatures::timeSigWidth(m_num, m_type, pointSize());
}

Rect LMTimeSig::getEraseRect() const
{
    const float size = pointSize();
    return {x1() - 0.1f * size, y1() - 0.55f * size, timeSigWidth() + 0.2f * size, 1.1f * size};
}

std::shared_ptr<LMImage> LMTimeSig::copyWithZone() const
{
    auto copy = std::make_shared<LMTimeSig>();
    copyDataTo(*copy);
    return copy;
}

void LMTimeSig::copyDataTo(LMImage& target) const
{
    LMSignature::copyDataTo(target);
    if (auto* signature = dynamic_cast<LMTimeSig*>(&target)) {
        signature->m_num = m_num;
        signature->m_type = m_type;
    }
}

void LMTimeSig::registerClass(ClassRegistry& registry)
{
    registry.registerClass<LMTimeSig>("LMTimeSig", 0, "LMImage");
}

void LMTimeSig::encodeWithCoder(Coder& coder)
{
    LMImage::encodeWithCoder(coder);
    if (coder.allowsKeyedCoding()) {
        coder.encodeIntForKey(m_num, "num");
        coder.encodeIntForKey(m_type, "type");
        return;
    }
    coder.encodeValuesOfObjCTypes("ii", m_num, m_type);
}

void LMTimeSig::initWithCoder(Coder& coder)
{
    LMSignature::initWithCoder(coder);
    if (coder.allowsKeyedCoding()) {
        m_num = coder.decodeIntForKey("num");
        m_type = coder.decodeIntForKey("type");
        return;
    }
    coder.decodeValuesOfObjCTypes("ii", m_num, m_type);
}

}  // namespace tessarel
