#include "model/staves/StaffData.h"

#include "model/core/Score.h"
#include "model/staves/LMStaff.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"

namespace tessarel {

void StaffData::linkObjects(Score* score)
{
    if (m_sTemplate) {
        m_sTemplate->setQVScore(score);
        m_sTemplate->setSystem(score != nullptr ? score->findSystemFromMeasure(0) : nullptr);
    }
}

void StaffData::registerClass(ClassRegistry& registry)
{
    LMStaff::registerClass(registry);
    registry.registerClass<StaffData>("StaffData", 0, "NSObject");
}

void StaffData::encodeWithCoder(Coder& coder)
{
    if (coder.allowsKeyedCoding()) {
        coder.encodeIntForKey(m_globalNum, "globalNum");
        coder.encodeIntForKey(m_midiChannel, "midiChannel");
        coder.encodeIntForKey(m_visible, "visible");
        coder.encodeObjectForKey(m_sTemplate, "sTemplate");
        return;
    }
    coder.encodeValuesOfObjCTypes("iii", m_globalNum, m_midiChannel, m_visible);
    coder.encodeObject(m_sTemplate);
}

void StaffData::initWithCoder(Coder& coder)
{
    if (coder.allowsKeyedCoding()) {
        m_globalNum = coder.decodeIntForKey("globalNum");
        m_midiChannel = coder.decodeIntForKey("midiChannel");
        m_visible = coder.decodeIntForKey("visible");
        m_sTemplate = coder.decodeObjectOfClassForKey<LMStaff>("sTemplate");
        return;
    }
    coder.decodeValuesOfObjCTypes("iii", m_globalNum, m_midiChannel, m_visible);
    m_sTemplate = coder.decodeObjectOfClass<LMStaff>();
}

}  // namespace tessarel
