#include "model/staves/StaffSwitch.h"

#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"

namespace tessarel {

void StaffSwitch::setSwitch(int32_t type, int32_t measure, float beatPosition, float x)
{
    m_switchType = type;
    m_switchMNum = measure;
    m_switchBPos = beatPosition;
    m_switchXPos = x;
}

std::shared_ptr<StaffSwitch> StaffSwitch::copyWithZone() const
{
    auto copy = std::make_shared<StaffSwitch>();
    copy->setSwitch(m_switchType, m_switchMNum, m_switchBPos, m_switchXPos);
    return copy;
}

void StaffSwitch::registerClass(ClassRegistry& registry)
{
    registry.registerClass<StaffSwitch>("StaffSwitch", 0, "NSObject");
}

void StaffSwitch::encodeWithCoder(Coder& coder)
{
    if (coder.allowsKeyedCoding()) {
        coder.encodeIntForKey(m_switchType, "switchType");
        coder.encodeIntForKey(m_switchMNum, "switchMNum");
        coder.encodeFloatForKey(m_switchBPos, "switchBPos");
        coder.encodeFloatForKey(m_switchXPos, "switchXPos");
        return;
    }
    coder.encodeValuesOfObjCTypes("iiff", m_switchType, m_switchMNum, m_switchBPos, m_switchXPos);
}

void StaffSwitch::initWithCoder(Coder& coder)
{
    if (coder.allowsKeyedCoding()) {
        m_switchType = coder.decodeIntForKey("switchType");
        m_switchMNum = coder.decodeIntForKey("switchMNum");
        m_switchBPos = coder.decodeFloatForKey("switchBPos");
        m_switchXPos = coder.decodeFloatForKey("switchXPos");
        return;
    }
    coder.decodeValuesOfObjCTypes("iiff", m_switchType, m_switchMNum, m_switchBPos, m_switchXPos);
}

}  // namespace tessarel
