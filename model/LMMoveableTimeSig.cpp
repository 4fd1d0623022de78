/*
 * Adds two meter codes to what the base class copies and archives. The copying and archiving
 * overrides run the LMImage part first, and reading has to use the same keys, or without keys the
 * same order, as writing.
 */
#include "model/LMMoveableTimeSig.h"

#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"

namespace tessarel {

std::shared_ptr<LMImage> LMMoveableTimeSig::copyWithZone() const
{
    auto copy = std::make_shared<LMMoveableTimeSig>();
    copyDataTo(*copy);
    return copy;
}

void LMMoveableTimeSig::copyDataTo(LMImage& target) const
{
    LMImage::copyDataTo(target);
    // A target of another kind still receives the base fields; the codes are left out.
    if (auto* signature = dynamic_cast<LMMoveableTimeSig*>(&target)) {
        signature->m_num = m_num;
        signature->m_tSType = m_tSType;
    }
}

void LMMoveableTimeSig::registerClass(ClassRegistry& registry)
{
    registry.registerClass<LMMoveableTimeSig>("LMMoveableTimeSig", 0, "LMImage");
}

void LMMoveableTimeSig::encodeWithCoder(Coder& coder)
{
    LMImage::encodeWithCoder(coder);
    if (coder.allowsKeyedCoding()) {
        coder.encodeIntForKey(m_num, "num");
        coder.encodeIntForKey(m_tSType, "tSType");
        return;
    }
    // Nothing names the values here, so "ii" and the argument order must agree with the read in
    // initWithCoder.
    coder.encodeValuesOfObjCTypes("ii", m_num, m_tSType);
}

void LMMoveableTimeSig::initWithCoder(Coder& coder)
{
    LMImage::initWithCoder(coder);
    if (coder.allowsKeyedCoding()) {
        m_num = coder.decodeIntForKey("num");
        m_tSType = coder.decodeIntForKey("tSType");
    } else {
        coder.decodeValuesOfObjCTypes("ii", m_num, m_tSType);
    }
}

}  // namespace tessarel
